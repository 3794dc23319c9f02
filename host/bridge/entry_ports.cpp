#include "bridge/entry_ports.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "bridge/bridge_texts.h"
#include "bridge/core_failure_reason.h"
#include "bridge/entry_probe.h"

namespace tamrel::host {
namespace {

constexpr std::chrono::milliseconds kTakenProbeTimeout{500};
// The system's reason is quoted up to this many bytes, so the advice after it always shows.
constexpr std::size_t kShownSystemReasonBytes = 120;
constexpr int kHighestPort = 65535;

// The system's words as the sentences quote them: without a closing full stop, and short.
std::string SystemSays(std::string_view reason) {
    std::string text(reason);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? text : CutForDisplay(std::move(text), kShownSystemReasonBytes);
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

// Each sentence is whole in its four forms (host known or not, the system's words or none), so
// that a translation can word each as its language needs.
std::string PortInUseSentence(std::string_view host, int port, std::string_view systemReason) {
    const std::string portText = std::to_string(port);
    const std::string says = SystemSays(systemReason);
    if (host.empty()) {
        return says.empty()
                   ? FillPlaceholders(
                         translate("EntryPorts",
                                   "Port %1 on this computer is already in use by another "
                                   "program, so Xray could not open Tamrel's local entry. Close "
                                   "that program, or choose another local port in Settings."),
                         {portText})
                   : FillPlaceholders(
                         translate("EntryPorts",
                                   "Port %1 on this computer is already in use by another "
                                   "program, so Xray could not open Tamrel's local entry (the "
                                   "system says: %2). Close that program, or choose another "
                                   "local port in Settings."),
                         {portText, says});
    }
    return says.empty()
               ? FillPlaceholders(
                     translate("EntryPorts",
                               "Port %1 on %2 is already in use by another program, so Xray "
                               "could not open Tamrel's local entry. Close that program, or "
                               "choose another local port in Settings."),
                     {portText, host})
               : FillPlaceholders(
                     translate("EntryPorts",
                               "Port %1 on %2 is already in use by another program, so Xray "
                               "could not open Tamrel's local entry (the system says: %3). Close "
                               "that program, or choose another local port in Settings."),
                     {portText, host, says});
}

std::string ListenFailureSentence(std::string_view host, int port, std::string_view systemReason) {
    const std::string portText = std::to_string(port);
    const std::string says = SystemSays(systemReason);
    if (host.empty()) {
        return says.empty()
                   ? FillPlaceholders(translate("EntryPorts",
                                                "Xray could not open Tamrel's local entry on "
                                                "port %1 of this computer. Choose another local "
                                                "port in Settings."),
                                      {portText})
                   : FillPlaceholders(translate("EntryPorts",
                                                "Xray could not open Tamrel's local entry on "
                                                "port %1 of this computer (the system says: %2). "
                                                "Choose another local port in Settings."),
                                      {portText, says});
    }
    return says.empty()
               ? FillPlaceholders(translate("EntryPorts",
                                            "Xray could not open Tamrel's local entry on port %1 "
                                            "of %2. Choose another local port in Settings."),
                                  {portText, host})
               : FillPlaceholders(translate("EntryPorts",
                                            "Xray could not open Tamrel's local entry on port %1 "
                                            "of %2 (the system says: %3). Choose another local "
                                            "port in Settings."),
                                  {portText, host, says});
}

bool SaysPortInUse(std::string_view systemReason) {
    const std::string lowered = Lowered(systemReason);
    return lowered.find("address already in use") != std::string::npos ||
           lowered.find("only one usage of each socket address") != std::string::npos;
}

std::optional<std::string> TakenEntryPort(const SocksEndpoint& split) {
    for (const int port : {split.port, split.port + 1}) {
        if (port > kHighestPort) {
            continue;
        }
        if (ProbeEntry({split.host, port}, kTakenProbeTimeout) == EntryAnswer::accepted) {
            return PortInUseSentence(split.host, port);
        }
    }
    return std::nullopt;
}

}  // namespace tamrel::host
