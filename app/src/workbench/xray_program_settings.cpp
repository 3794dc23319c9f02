#include "workbench/xray_program_settings.h"

#include <QFileInfo>
#include <QPointer>

#include "workbench/status_texts.h"

namespace tamrel {

XrayProgramSettings::XrayProgramSettings(VpnWorkbenchState& workbench, XrayDesktopApi& desktopApi,
                                         WorkbenchDialogs& dialogs, QObject* parent)
    : QObject(parent), workbench_(workbench), desktopApi_(desktopApi), dialogs_(dialogs) {}

quint64 XrayProgramSettings::beginWork() {
    const quint64 work = ++worksStarted_;
    update([](XrayProgramState& s) {
        s.working = true;
        s.changeProblem.reset();
    });
    return work;
}

QCoro::Task<std::optional<QString>> XrayProgramSettings::store(QString path, QString failure) {
    // Named, not a lambda made into the awaited call's argument: GCC 12 destroys such a
    // temporary twice, and the path it holds is released under the record that shares it.
    const VpnWorkbenchState::DraftChange change = [path](const VpnDraft& draft) {
        return draft.copyWith({.xrayBinaryPath = path});
    };
    try {
        co_await workbench_.changeSettings(change);
    } catch (...) {
        co_return failure + QLatin1Char(' ') + describeError(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<> XrayProgramSettings::check() {
    co_await checkInUse(beginWork());
}

QCoro::Task<> XrayProgramSettings::checkInUse(quint64 work) {
    const QPointer<XrayProgramSettings> self(this);
    std::optional<XrayProgram> program;
    std::optional<QString> problem;
    const QString path = workbench_.state().draft.xrayBinaryPath();
    try {
        program = co_await desktopApi_.checkXray(path);
    } catch (...) {
        problem = describeError(std::current_exception());
    }
    if (!self || !isLatest(work))
        co_return;
    update([&](XrayProgramState& s) {
        s.working = false;
        s.program = program;
        s.programProblem = problem;
    });
}

QCoro::Task<> XrayProgramSettings::choose() {
    const QPointer<XrayProgramSettings> self(this);
    QString startFolder;
    if (state_.program) {
        startFolder = QFileInfo(state_.program->path).absolutePath();
    } else if (const QString& chosen = workbench_.state().draft.xrayBinaryPath();
               !chosen.isEmpty()) {
        startFolder = QFileInfo(chosen).absolutePath();
    }
    const std::optional<QString> file = co_await dialogs_.askXrayProgram(startFolder);
    if (!self || !file)
        co_return;

    const quint64 work = beginWork();
    XrayProgram program;
    std::optional<QString> problem;
    try {
        program = co_await desktopApi_.checkXray(*file);
    } catch (...) {
        //: %1 is why the chosen file cannot be the Xray program: a sentence or two.
        problem =
            tr("The chosen file is not used. %1").arg(describeError(std::current_exception()));
    }
    if (!self || !isLatest(work))
        co_return;
    if (!problem) {
        // Stored as chosen, not as resolved: a link the user picked keeps following its target.
        problem =
            co_await store(*file, tr("Tamrel could not store the choice, so nothing changed."));
        if (!self || !isLatest(work))
            co_return;
    }
    update([&](XrayProgramState& s) {
        s.working = false;
        s.changeProblem = problem;
        if (!problem) {
            s.program = program;
            s.programProblem.reset();
        }
    });
}

QCoro::Task<> XrayProgramSettings::useBundledCopy() {
    const QPointer<XrayProgramSettings> self(this);
    const quint64 work = beginWork();
    const std::optional<QString> problem =
        co_await store(QString(), tr("Tamrel could not store the change, so nothing changed."));
    if (!self || !isLatest(work))
        co_return;
    if (problem) {
        update([&](XrayProgramState& s) {
            s.working = false;
            s.changeProblem = problem;
        });
        co_return;
    }
    co_await checkInUse(work);
}

}  // namespace tamrel
