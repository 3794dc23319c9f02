// The recording relay as a program, for suites that drive Tamrel from outside the process.
//
//   recording_relay [--target HOST:PORT] --record FILE
//
// Prints "Listening on 127.0.0.1:PORT" once it accepts connections, then rewrites FILE
// (atomically) whenever its records change: one JSON object per line with "destination",
// "bytesUp" and "bytesDown". Ends on SIGTERM or SIGINT.

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "recording_relay.h"

namespace {

int Usage() {
    std::cerr << "usage: recording_relay [--target HOST:PORT] --record FILE\n";
    return 2;
}

std::string RecordText(const std::vector<tamrel::test::RecordingRelay::Record>& records) {
    std::string text;
    for (const auto& record : records) {
        text += nlohmann::json{{"destination", record.destination},
                               {"bytesUp", record.bytesUp},
                               {"bytesDown", record.bytesDown}}
                    .dump();
        text += '\n';
    }
    return text;
}

bool WriteAtomically(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    std::string target;
    std::filesystem::path recordFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--target") {
            target = argv[i + 1];
        } else if (option == "--record") {
            recordFile = argv[i + 1];
        } else {
            return Usage();
        }
    }
    if (recordFile.empty() || argc % 2 == 0) {
        return Usage();
    }

    // Blocked before the relay's threads start, so that they inherit the mask and only the
    // wait below sees the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    tamrel::test::RecordingRelay relay(target);
    std::string written;
    if (!WriteAtomically(recordFile, written)) {
        std::cerr << "recording_relay: cannot write " << recordFile << "\n";
        return 1;
    }
    std::cout << "Listening on " << relay.endpoint() << std::endl;

    const timespec interval{0, 50'000'000};
    while (sigtimedwait(&stopSignals, nullptr, &interval) < 0) {
        const std::string text = RecordText(relay.records());
        if (text != written && WriteAtomically(recordFile, text)) {
            written = text;
        }
    }
    WriteAtomically(recordFile, RecordText(relay.records()));
    return 0;
}
