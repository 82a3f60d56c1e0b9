#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace vantrel::win32 {

// The system's hot-key modifiers (as RegisterHotKey takes them).
enum HotKeyModifier : unsigned { hotKeyAlt = 0x1, hotKeyControl = 0x2, hotKeyShift = 0x4, hotKeyWin = 0x8 };

// The virtual-key code of a physical key given as USB HID usage (page in the
// upper 16 bits, 0x00070004 is A); 0 for a key without one here.
unsigned virtualKeyForUsage(std::uint32_t usage);

// System-wide hot keys, owned by a hidden message window on a thread of its
// own. Handlers run on that thread; the caller hands them to its own.
class HotKeys {
public:
    using Handler = std::function<void()>;

    // Raises a Win32Error when the window cannot be made.
    HotKeys();
    ~HotKeys();
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    // Registers the combination; raises a Win32Error when the system refuses
    // it (another program holds it, or the key is not valid). Gives its id.
    int add(unsigned modifiers, unsigned virtualKey, Handler onPressed);
    void removeAll();

    // What the window does with a message; public for the window procedure.
    std::intptr_t handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    void run(std::promise<unsigned long>* ready);

    void* m_window = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<int, Handler> m_handlers;
    int m_nextId = 1;
};

}  // namespace vantrel::win32
