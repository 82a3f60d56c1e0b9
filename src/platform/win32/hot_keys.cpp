/*
 * Runs system-wide hot keys on a thread that owns a message-only window. The constructor starts
 * the thread and waits until the window exists; add and removeAll then send private messages to
 * it, and windowProcedure passes these and WM_HOTKEY on to handle, which therefore does its work
 * on the window's thread. The handler map and the id counter are shared between threads under
 * m_mutex, which is not held while a message is sent or a handler runs. Destruction posts
 * WM_CLOSE, and the thread drops its keys before its window.
 */
#include "win32/hot_keys.h"

#include <windows.h>

#include <vector>

#include "win32/error.h"

namespace vantrel::win32 {

namespace {

constexpr UINT kRegister = WM_APP + 1;
constexpr UINT kUnregisterAll = WM_APP + 2;
const wchar_t* const kWindowClass = L"VantrelHotKeys";

// Lives on the stack of add: SendMessageW returns only after handle is done with it, so the
// pointer stays valid and `error` can carry the answer back.
struct RegisterRequest {
    int id = 0;
    unsigned modifiers = 0;
    unsigned virtualKey = 0;
    DWORD error = 0;
};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE brings the `this` given to CreateWindowExW. Until it is stored, the owner is
    // null and messages get the default treatment.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* owner = reinterpret_cast<HotKeys*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner && (message == WM_HOTKEY || message == kRegister || message == kUnregisterAll))
        return owner->handle(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

unsigned virtualKeyForUsage(std::uint32_t usage) {
    // The page must be 7, the keyboard page. 0x00070006 has id 0x06 and gives 'A' + 2, so 'C'. The
    // digits run from 1 to 9 with 0 after them (0x27), which is why 0 stands in the switch.
    if ((usage >> 16) != 0x7) return 0;
    const unsigned id = usage & 0xFFFF;
    if (id >= 0x04 && id <= 0x1D) return 'A' + (id - 0x04);
    if (id >= 0x1E && id <= 0x26) return '1' + (id - 0x1E);
    if (id >= 0x3A && id <= 0x45) return VK_F1 + (id - 0x3A);
    switch (id) {
    case 0x27: return '0';
    case 0x28: return VK_RETURN;
    case 0x29: return VK_ESCAPE;
    case 0x2A: return VK_BACK;
    case 0x2B: return VK_TAB;
    case 0x2C: return VK_SPACE;
    case 0x2D: return VK_OEM_MINUS;
    case 0x2E: return VK_OEM_PLUS;  // the key of "=" and "+"
    case 0x2F: return VK_OEM_4;     // [
    case 0x30: return VK_OEM_6;     // ]
    case 0x31: return VK_OEM_5;     // backslash
    case 0x33: return VK_OEM_1;     // ;
    case 0x34: return VK_OEM_7;     // quote
    case 0x35: return VK_OEM_3;     // backquote
    case 0x36: return VK_OEM_COMMA;
    case 0x37: return VK_OEM_PERIOD;
    case 0x38: return VK_OEM_2;     // /
    case 0x39: return VK_CAPITAL;
    case 0x4A: return VK_HOME;
    case 0x4B: return VK_PRIOR;
    case 0x4C: return VK_DELETE;
    case 0x4D: return VK_END;
    case 0x4E: return VK_NEXT;
    case 0x4F: return VK_RIGHT;
    case 0x50: return VK_LEFT;
    case 0x51: return VK_DOWN;
    case 0x52: return VK_UP;
    case 0xE0: return VK_LCONTROL;
    case 0xE1: return VK_LSHIFT;
    case 0xE2: return VK_LMENU;
    case 0xE3: return VK_LWIN;
    case 0xE4: return VK_RCONTROL;
    case 0xE5: return VK_RSHIFT;
    case 0xE6: return VK_RMENU;
    case 0xE7: return VK_RWIN;
    default: return 0;
    }
}

HotKeys::HotKeys() {
    std::promise<unsigned long> ready;
    auto started = ready.get_future();
    m_thread = std::thread([this, &ready] { run(&ready); });
    // Blocks until run has reported, so m_window is set before any other method can use it. The
    // promise is on this stack, and run does not touch it after reporting.
    const unsigned long error = started.get();
    if (error != 0) {
        // A constructor that throws gets no destructor call, and destroying a thread that is still
        // joinable would end the program.
        m_thread.join();
        throw Win32Error("cannot make the hot-key window", error);
    }
}

HotKeys::~HotKeys() {
    // Posted, because a window can be destroyed only by the thread that made it. The join then
    // waits for run to clean up.
    if (m_window) PostMessageW(static_cast<HWND>(m_window), WM_CLOSE, 0, 0);
    if (m_thread.joinable()) m_thread.join();
}

void HotKeys::run(std::promise<unsigned long>* ready) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // Registered once per process; a second instance finds it there.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        ready->set_value(GetLastError());
        return;
    }
    HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!window) {
        ready->set_value(GetLastError() ? GetLastError() : DWORD(ERROR_INVALID_WINDOW_HANDLE));
        return;
    }
    m_window = window;
    ready->set_value(0);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Caught before dispatch: the default handling would destroy the window while its hot keys
        // still need it to be unregistered.
        if (message.message == WM_CLOSE && message.hwnd == window) break;
        DispatchMessageW(&message);
    }
    handle(kUnregisterAll, 0, 0);
    DestroyWindow(window);
    m_window = nullptr;
}

int HotKeys::add(unsigned modifiers, unsigned virtualKey, Handler onPressed) {
    RegisterRequest request;
    {
        std::lock_guard lock(m_mutex);
        request.id = m_nextId++;
        // Stored before the key is registered, so a press that comes at once finds its handler.
        // The lock ends before the send, since the window's thread may need it to finish its
        // current message.
        m_handlers[request.id] = std::move(onPressed);
    }
    request.modifiers = modifiers;
    request.virtualKey = virtualKey;
    // Hot keys belong to the thread of their window: it registers them.
    SendMessageW(static_cast<HWND>(m_window), kRegister, 0, reinterpret_cast<LPARAM>(&request));
    if (request.error != 0) {
        std::lock_guard lock(m_mutex);
        m_handlers.erase(request.id);
        throw Win32Error("the system refused the hot key", request.error);
    }
    return request.id;
}

void HotKeys::removeAll() { SendMessageW(static_cast<HWND>(m_window), kUnregisterAll, 0, 0); }

std::intptr_t HotKeys::handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    const HWND window = static_cast<HWND>(m_window);
    if (message == kRegister) {
        auto* request = reinterpret_cast<RegisterRequest*>(lParam);
        // 0 is what virtualKeyForUsage gives for a key it does not know; it is refused without
        // asking the system. For the others MOD_NOREPEAT keeps a held key from firing again and
        // again.
        if (request->virtualKey == 0) request->error = ERROR_INVALID_PARAMETER;
        else if (!RegisterHotKey(window, request->id, request->modifiers | MOD_NOREPEAT, request->virtualKey))
            request->error = GetLastError() ? GetLastError() : DWORD(ERROR_HOTKEY_ALREADY_REGISTERED);
        return 0;
    }
    if (message == kUnregisterAll) {
        // The ids are copied so the system calls run without the lock. A press still in the queue
        // afterwards finds no handler and is ignored.
        std::vector<int> ids;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& entry : m_handlers) ids.push_back(entry.first);
            m_handlers.clear();
        }
        for (const int id : ids) UnregisterHotKey(window, id);
        return 0;
    }
    if (message == WM_HOTKEY) {
        // Copied and called outside the lock, so a handler may itself call add or removeAll
        // without blocking on the mutex.
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_handlers.find(int(wParam));
            if (it != m_handlers.end()) handler = it->second;
        }
        if (handler) handler();
        return 0;
    }
    return 0;
}

}  // namespace vantrel::win32
