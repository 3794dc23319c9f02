#include "bridge/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

using namespace std::chrono_literals;

// The first line the child wrote, without its line end; empty at end of file.
std::string ReadLine(const OwnedHandle& pipe) {
    std::string line;
    char c = 0;
    while (::read(pipe.Get(), &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

// Reaps `pid`, which must be a child of this process, waiting at most `bound`; its wait status,
// or nothing while it still runs.
std::optional<int> ReapWithin(pid_t pid, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    do {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

// However the host ends, the core must not keep running (and keep its ports) after it.
TEST(ChildProcessTest, TheChildIsKilledWhenItsHostIsKilled) {
    // The child's child is handed to this process when its parent dies, so it can be reaped
    // and its end seen here.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    SpawnFailure failure;
    std::optional<SpawnedChild> host =
        SpawnHidden({TAMREL_SPAWNING_HOST, {"/bin/sleep", "60"}, "/"}, &failure);
    ASSERT_TRUE(host) << failure.reason;
    const std::string line = ReadLine(host->stdoutRead);
    ASSERT_FALSE(line.empty()) << "the stand-in host did not start its child";
    const auto core = static_cast<pid_t>(std::stoul(line));
    ASSERT_FALSE(ReapWithin(core, 0ms)) << "the child ended on its own";

    ::kill(static_cast<pid_t>(host->process.Id()), SIGKILL);
    EXPECT_EQ(host->process.WaitForExit(5s), ChildProcess::WaitResult::ended);
    const std::optional<int> status = ReapWithin(core, 5s);
    ASSERT_TRUE(status) << "the child outlived its host";
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), SIGKILL);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(ChildProcessTest, AFailedStartReportsTheSystemsReason) {
    const testing::TempFolder folder;
    const std::filesystem::path text = folder.path() / "text";
    std::ofstream(text) << "not a program";
    std::filesystem::permissions(text, std::filesystem::perms::owner_all);
    struct Case {
        const char* name;
        SpawnRequest request;
        const char* reason;
    };
    const Case cases[] = {
        {"missing program", {"/no/such/program", {}, "/"}, "No such file or directory"},
        {"missing folder", {"/bin/sleep", {"1"}, "/no/such/folder"}, "No such file or directory"},
        {"not a program", {text, {}, "/"}, "Exec format error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnFailure failure;
        EXPECT_FALSE(SpawnHidden(c.request, &failure));
        EXPECT_EQ(failure.stage, SpawnFailure::Stage::launching);
        EXPECT_NE(failure.reason.find(c.reason), std::string::npos) << failure.reason;
    }
}

}  // namespace
}  // namespace tamrel::host
