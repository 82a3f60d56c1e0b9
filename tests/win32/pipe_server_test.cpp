#include <windows.h>
#include <sddl.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include <gtest/gtest.h>

#include "win32/error.h"
#include "win32/pipe_server.h"
#include "win32_support.h"

namespace vantrel::win32 {
namespace {

using namespace std::chrono_literals;

// The server's events in order, for a test to wait on.
class Recorder {
public:
    PipeServer::Events events() {
        return {
            [this] { push("connected"); },
            [this](std::string bytes) {
                std::lock_guard lock(m_mutex);
                m_data += bytes;
                m_changed.notify_all();
            },
            [this] { push("disconnected"); },
            [this](std::string text) { push("error " + text); },
        };
    }
    bool waitFor(const std::string& event, std::chrono::milliseconds limit = 30s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] {
            for (auto it = m_events.begin(); it != m_events.end(); ++it)
                if (*it == event) {
                    m_events.erase(m_events.begin(), it + 1);
                    return true;
                }
            return false;
        });
    }
    bool waitForData(size_t size, std::chrono::milliseconds limit = 30s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_data.size() >= size; });
    }
    std::string data() {
        std::lock_guard lock(m_mutex);
        return m_data;
    }

private:
    void push(std::string event) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_events;
    std::string m_data;
};

std::wstring pipeName() { return L"\\\\.\\pipe\\" + test::uniqueName(L"VantrelCoreTest_"); }

HANDLE openClient(const std::wstring& name, DWORD* error) {
    HANDLE client = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && client == INVALID_HANDLE_VALUE; ++attempt) {
        client = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        *error = client == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (*error != ERROR_PIPE_BUSY && *error != ERROR_FILE_NOT_FOUND) break;
        WaitNamedPipeW(name.c_str(), 200);
    }
    return client;
}

std::string readExactly(HANDLE client, size_t size) {
    std::string result;
    char buffer[4096];
    while (result.size() < size) {
        DWORD read = 0;
        if (!ReadFile(client, buffer, DWORD(std::min(sizeof buffer, size - result.size())), &read, nullptr) || read == 0) break;
        result.append(buffer, read);
    }
    return result;
}

TEST(PipeServer, CarriesBytesBothWaysAndServesTheNextClient) {
    Recorder recorder;
    PipeServer server(recorder.events());
    const std::wstring name = pipeName();
    server.start(name);
    EXPECT_EQ(server.send("nobody"), PipeServer::SendResult::noClient);

    DWORD error = 0;
    HANDLE client = openClient(name, &error);
    ASSERT_NE(client, INVALID_HANDLE_VALUE) << error;
    ASSERT_TRUE(recorder.waitFor("connected"));
    EXPECT_TRUE(server.isConnected());

    // Larger than the pipe's buffers, so both sides go round more than once.
    std::string big(200 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    DWORD written = 0;
    std::thread writer([&] { WriteFile(client, big.data(), DWORD(big.size()), &written, nullptr); });
    ASSERT_TRUE(recorder.waitForData(big.size()));
    writer.join();
    EXPECT_EQ(recorder.data(), big);

    std::string reply;
    std::thread reader([&] { reply = readExactly(client, big.size()); });
    EXPECT_EQ(server.send(big), PipeServer::SendResult::queued);
    reader.join();
    EXPECT_EQ(reply, big);

    CloseHandle(client);
    ASSERT_TRUE(recorder.waitFor("disconnected"));
    EXPECT_EQ(server.send("gone"), PipeServer::SendResult::noClient);

    // The same pipe takes the next core, and can drop it (a broken peer).
    HANDLE second = openClient(name, &error);
    ASSERT_NE(second, INVALID_HANDLE_VALUE) << error;
    ASSERT_TRUE(recorder.waitFor("connected"));
    server.dropClient();
    ASSERT_TRUE(recorder.waitFor("disconnected"));
    char byte = 0;
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(second, &byte, 1, &read, nullptr));
    CloseHandle(second);
    HANDLE third = openClient(name, &error);
    ASSERT_NE(third, INVALID_HANDLE_VALUE) << error;
    ASSERT_TRUE(recorder.waitFor("connected"));
    CloseHandle(third);
    ASSERT_TRUE(recorder.waitFor("disconnected"));
    server.stop();
}

TEST(PipeServer, StopsWhileAClientIsConnectedAndANameCannotBeTakenTwice) {
    Recorder recorder;
    PipeServer server(recorder.events());
    const std::wstring name = pipeName();
    server.start(name);
    // Someone else holding the name: our server refuses to be a second instance.
    PipeServer squatter({});
    EXPECT_THROW(squatter.start(name), Win32Error);

    DWORD error = 0;
    HANDLE client = openClient(name, &error);
    ASSERT_NE(client, INVALID_HANDLE_VALUE) << error;
    ASSERT_TRUE(recorder.waitFor("connected"));
    const auto begin = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);
    EXPECT_FALSE(server.isConnected());
    char byte = 0;
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(client, &byte, 1, &read, nullptr));
    CloseHandle(client);

    // A stopped server can listen again, under the same name.
    server.start(name);
    HANDLE again = openClient(name, &error);
    ASSERT_NE(again, INVALID_HANDLE_VALUE) << error;
    ASSERT_TRUE(recorder.waitFor("connected"));
    CloseHandle(again);
}

// A core that does not read never holds up the sender: sends are queued,
// and a drop discards what was still queued.
TEST(PipeServer, SendingNeverWaitsForTheClient) {
    Recorder recorder;
    PipeServer server(recorder.events());
    const std::wstring name = pipeName();
    server.start(name);
    DWORD error = 0;
    HANDLE client = openClient(name, &error);
    ASSERT_NE(client, INVALID_HANDLE_VALUE) << error;
    ASSERT_TRUE(recorder.waitFor("connected"));

    std::string block(256 * 1024, 'x');
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(server.send(block), PipeServer::SendResult::queued);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    // Everything arrives, in order, once the client reads.
    block[0] = 'y';
    EXPECT_EQ(server.send(block), PipeServer::SendResult::queued);
    const std::string all = readExactly(client, 9 * block.size());
    ASSERT_EQ(all.size(), 9 * block.size());
    EXPECT_EQ(all[8 * block.size()], 'y');

    // Unread bytes queued while the client is dropped go nowhere, and the
    // server neither hangs nor stops serving.
    for (int i = 0; i < 8; ++i) server.send(block);
    server.dropClient();
    ASSERT_TRUE(recorder.waitFor("disconnected"));
    EXPECT_EQ(server.send("late"), PipeServer::SendResult::noClient);
    CloseHandle(client);
    HANDLE next = openClient(name, &error);
    ASSERT_NE(next, INVALID_HANDLE_VALUE) << error;
    ASSERT_TRUE(recorder.waitFor("connected"));
    EXPECT_EQ(server.send("hello"), PipeServer::SendResult::queued);
    EXPECT_EQ(readExactly(next, 5), "hello");
    CloseHandle(next);
}

// A client that stops reading cannot make the queue grow without end: past
// its limit sends are refused as "not reading", and taken again once the
// client has read what waited.
TEST(PipeServer, TheQueueForAClientThatDoesNotReadIsBounded) {
    Recorder recorder;
    const size_t limit = 1024 * 1024;
    PipeServer server(recorder.events(), {}, limit);
    const std::wstring name = pipeName();
    server.start(name);
    DWORD error = 0;
    HANDLE client = openClient(name, &error);
    ASSERT_NE(client, INVALID_HANDLE_VALUE) << error;
    ASSERT_TRUE(recorder.waitFor("connected"));

    const std::string block(256 * 1024, 'x');
    size_t queued = 0;
    PipeServer::SendResult result = PipeServer::SendResult::queued;
    // The pipe's own buffer and the write under way take some; the queue the rest.
    for (int i = 0; i < 64 && result == PipeServer::SendResult::queued; ++i) {
        result = server.send(block);
        if (result == PipeServer::SendResult::queued) ++queued;
    }
    EXPECT_EQ(result, PipeServer::SendResult::clientNotReading);
    EXPECT_GE(queued, limit / block.size());
    EXPECT_LE(queued, limit / block.size() + 2);

    // What was taken arrives whole; then the queue takes again.
    EXPECT_EQ(readExactly(client, queued * block.size()).size(), queued * block.size());
    EXPECT_EQ(server.send("again"), PipeServer::SendResult::queued);
    EXPECT_EQ(readExactly(client, 5), "again");
    CloseHandle(client);
}

TEST(PipeServer, DescriptorAdmitsOnlyTheUserAndLocalSystem) {
    const auto sids = pipeAccessSids({});
    ASSERT_EQ(sids.size(), 2u);
    EXPECT_EQ(sids[0].rfind(L"S-1-5-", 0), 0u);
    EXPECT_EQ(sids[1], L"S-1-5-18");

    PipeServer server({});
    server.start(pipeName());
    const std::wstring sddl = server.securityDescriptorText();
    SCOPED_TRACE(toUtf8(sddl));
    // A present DACL with exactly two allow entries.
    EXPECT_NE(sddl.find(L"D:"), std::wstring::npos);
    size_t entries = 0;
    for (size_t at = sddl.find(L"(A;"); at != std::wstring::npos; at = sddl.find(L"(A;", at + 1)) ++entries;
    EXPECT_EQ(entries, 2u);
    EXPECT_NE(sddl.find(L";" + sids[0] + L")"), std::wstring::npos);
    EXPECT_NE(sddl.find(L";SY)"), std::wstring::npos);
    for (const wchar_t* stranger : {L";WD)", L";AN)", L";BU)", L";AU)", L"(D;"})
        EXPECT_EQ(sddl.find(stranger), std::wstring::npos) << toUtf8(stranger);
}

// Whether this process's user gets read and write access under the descriptor
// `sddl`, by the system's own access check.
bool accessCheckGrants(const std::wstring& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        throw Win32Error("cannot read the descriptor", GetLastError());
    HANDLE process = nullptr, token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process);
    DuplicateToken(process, SecurityIdentification, &token);
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD wanted = GENERIC_READ | GENERIC_WRITE;
    MapGenericMask(&wanted, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    const BOOL checked = AccessCheck(descriptor, token, wanted, &mapping, &privileges, &privilegesSize, &granted, &allowed);
    const DWORD error = GetLastError();
    CloseHandle(token);
    CloseHandle(process);
    LocalFree(descriptor);
    if (!checked) throw Win32Error("access check failed", error);
    return allowed;
}

// The pipe's own descriptor says yes to this user only when it names it,
// whatever the pipe system then enforces.
TEST(PipeServer, AccessCheckOfTheDescriptorFollowsItsList) {
    PipeServer admitted({});
    admitted.start(pipeName());
    EXPECT_TRUE(accessCheckGrants(admitted.securityDescriptorText()));
    PipeServer systemOnly({}, PipeAccess{false, true});
    systemOnly.start(pipeName());
    EXPECT_FALSE(accessCheckGrants(systemOnly.securityDescriptorText()));
}

// A descriptor that leaves the current user out must keep this process out.
TEST(PipeServer, RefusesAClientTheDescriptorDoesNotAdmit) {
    Recorder recorder;
    PipeServer server(recorder.events(), PipeAccess{false, true});
    const std::wstring name = pipeName();
    server.start(name);
    DWORD error = 0;
    HANDLE client = openClient(name, &error);
    if (client != INVALID_HANDLE_VALUE) {
        CloseHandle(client);
        if (test::underWine()) GTEST_SKIP() << "wine does not enforce the pipe's access list";
        FAIL() << "a client outside the access list opened the pipe";
    }
    EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(recorder.waitFor("connected", 300ms));
}

}  // namespace
}  // namespace vantrel::win32
