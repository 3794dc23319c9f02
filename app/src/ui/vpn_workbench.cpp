#include "ui/vpn_workbench.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoro/QCoroTask>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "foundation/shown_text.h"
#include "solvek_scaffold_background.h"
#include "ui/dialogs/modal_barrier.h"
#include "ui/dialogs/qt_workbench_dialogs.h"
#include "ui/loading_panel.h"
#include "ui/message_bar.h"
#include "ui/region_selector.h"
#include "ui/settings/settings_panel.h"
#include "ui/settings/settings_rows.h"
#include "ui/signed_in_card.h"
#include "ui/signed_out_card.h"
#include "ui/start_operation.h"
#include "ui/widgets/scrolling_page.h"
#include "ui/window_chrome_bar.h"
#include "workbench/connect_at_start_setting.h"
#include "workbench/diagnostics.h"
#include "workbench/local_port_settings.h"
#include "workbench/start_with_session_settings.h"
#include "workbench/tunnel_check_texts.h"
#include "workbench/xray_program_settings.h"

namespace tamrel {

namespace {

// Below this window width the screen uses its compact layout.
constexpr int kCompactBreakpoint = 700;
constexpr int kCompactContentWidth = 480;
constexpr int kWideContentWidth = 560;
constexpr int kAdminContentWidth = 920;

// Holds the one card of the screen: at most `maxWidth` wide, centred in the wide layout and at
// the left edge in the compact one, with room around it; as tall as the card needs at that width.
class ContentColumnLayout : public QLayout {
public:
    explicit ContentColumnLayout(QWidget* parent) : QLayout(parent) {
        setContentsMargins(0, 0, 0, 0);
    }
    ~ContentColumnLayout() override { delete item_; }

    void setShape(int maxWidth, bool compact) {
        if (maxWidth == maxWidth_ && compact == compact_) {
            return;
        }
        maxWidth_ = maxWidth;
        compact_ = compact;
        invalidate();
    }

    void addItem(QLayoutItem* item) override {
        delete item_;
        item_ = item;
    }
    int count() const override { return item_ != nullptr ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
    QLayoutItem* takeAt(int index) override {
        if (index != 0) {
            return nullptr;
        }
        return std::exchange(item_, nullptr);
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override {
        return 2 * padY() + cardHeight(cardWidth(width));
    }
    QSize sizeHint() const override {
        const QSize card = item_ != nullptr ? item_->sizeHint() : QSize();
        return QSize(std::min(card.width(), maxWidth_) + 2 * padX(), card.height() + 2 * padY());
    }
    QSize minimumSize() const override {
        const int width = item_ != nullptr ? item_->minimumSize().width() : 0;
        return QSize(std::min(width, maxWidth_) + 2 * padX(), 2 * padY());
    }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (item_ == nullptr) {
            return;
        }
        const int width = cardWidth(rect.width());
        const int x = compact_ ? rect.x() + padX() : rect.x() + (rect.width() - width) / 2;
        // The compact card keeps to the side the language starts from.
        const Qt::LayoutDirection direction =
            parentWidget() != nullptr ? parentWidget()->layoutDirection() : Qt::LeftToRight;
        item_->setGeometry(QStyle::visualRect(
            direction, rect, QRect(x, rect.y() + padY(), width, cardHeight(width))));
    }

private:
    int padX() const { return compact_ ? 14 : 24; }
    int padY() const { return compact_ ? 16 : 24; }
    int cardWidth(int available) const {
        return std::max(0, std::min(maxWidth_, available - 2 * padX()));
    }
    int cardHeight(int width) const {
        if (item_ == nullptr) {
            return 0;
        }
        return item_->hasHeightForWidth() ? item_->heightForWidth(width)
                                          : item_->sizeHint().height();
    }

    QLayoutItem* item_ = nullptr;
    int maxWidth_ = kWideContentWidth;
    bool compact_ = false;
};

}  // namespace

class VpnWorkbench::Screen {
public:
    enum class Card { none, loading, signedOut, signedIn };

    Screen(VpnWorkbench* owner, WorkbenchServices services, SessionAutostart& sessionAutostart,
           ui::LanguageSetting& language, VpnDraft defaultDraft)
        : owner_(owner),
          language_(language),
          dialogs_(owner),
          controller_(services, dialogs_, std::move(defaultDraft)),
          xrayProgram_(controller_, services.desktopApi, dialogs_),
          localPort_(controller_),
          startWithSession_(sessionAutostart),
          connectAtStart_(controller_),
          diagnostics_(controller_, services.desktopApi, xrayProgram_,
                       currentDiagnosticsSetting({})),
          messages_(new ui::MessageBarQueue(owner)),
          chrome_(new ui::WindowChromeBar),
          scroll_(new QScrollArea),
          column_(new QWidget),
          columnLayout_(new ContentColumnLayout(column_)) {
        column_->setObjectName(QStringLiteral("contentColumn"));
        scroll_->setObjectName(QStringLiteral("contentScroll"));
        QWidget* page = ui::makeScrollingPage(chrome_, scroll_, column_);

        auto* scaffold = new SolvekScaffoldBackground(page);
        auto* rootLayout = new QVBoxLayout(owner);
        rootLayout->setContentsMargins(0, 0, 0, 0);
        rootLayout->addWidget(scaffold);
        chrome_->setSettingsAction([this] { openSettings(); });
    }

    // The panel's rows hold on to the controller and the settings unit: it goes first.
    ~Screen() { delete settings_.data(); }

    VpnWorkbenchState& controller() { return controller_; }
    ui::QtWorkbenchDialogs& dialogs() { return dialogs_; }
    ui::MessageBarQueue& messages() { return *messages_; }

    bool isCompact() const { return owner_->width() < kCompactBreakpoint; }

    void refresh() {
        const WorkbenchState& state = controller_.state();
        const bool compact = isCompact();
        compact_ = compact;
        chrome_->setInputs(
            state.session ? std::optional(shownText(state.session->user.email, kShownNameLength))
                          : std::nullopt,
            state.busy, compact);
        // The status line often carries what the service or the core said.
        const QString status = shownText(state.statusMessage);

        const Card wanted = state.loading   ? Card::loading
                            : state.session ? Card::signedIn
                                            : Card::signedOut;
        if (wanted != shown_) {
            replaceCard(wanted, compact);
        }
        switch (shown_) {
            case Card::loading:
                static_cast<ui::LoadingPanel*>(card_.data())->setInputs(status, compact);
                break;
            case Card::signedOut:
                static_cast<ui::SignedOutCard*>(card_.data())
                    ->setInputs(state.busy, state.isRunning(), status, compact);
                break;
            case Card::signedIn: {
                ui::SignedInCard::Inputs inputs;
                inputs.busy = state.busy;
                inputs.running = state.isRunning();
                inputs.startWaiting = state.tunnelStartWaiting;
                if (state.desktopStatus.xrayVersion) {
                    inputs.xrayVersion =
                        shownText(*state.desktopStatus.xrayVersion, kShownNameLength);
                }
                inputs.serverAnswer = tunnelRoundTripNote(state.tunnelCheck).value_or(QString());
                inputs.status = status;
                inputs.regions = state.regions;
                inputs.selectedRegionId = state.draft.selectedRegionId();
                inputs.manageUsersOffered = state.isAdmin();
                inputs.compact = compact;
                static_cast<ui::SignedInCard*>(card_.data())->setInputs(inputs);
                break;
            }
            case Card::none:
                break;
        }
        const int maxWidth = compact           ? kCompactContentWidth
                             : state.isAdmin() ? kAdminContentWidth
                                               : kWideContentWidth;
        columnLayout_->setShape(maxWidth, compact);
    }

    void refreshIfLayoutChanged() {
        if (isCompact() != compact_) {
            refresh();
        }
    }

    void showMessage(const QString& text) { messages_->show(text); }

    void showLatency(const QString& regionId, RegionLatency latency) {
        if (shown_ == Card::signedIn) {
            static_cast<ui::SignedInCard*>(card_.data())
                ->regionSelector()
                ->setLatency(regionId, latency);
        }
    }

    ui::RegionListPopup* openRegionList() {
        if (shown_ != Card::signedIn) {
            return nullptr;
        }
        return static_cast<ui::SignedInCard*>(card_.data())->regionSelector()->openList();
    }

    void openSettings() {
        if (settings_) {
            return;
        }
        settings_ = ui::openSettingsPanel(
            owner_, ui::makeSettingsRows({controller_, language_, xrayProgram_, localPort_,
                                          startWithSession_, connectAtStart_, diagnostics_}));
    }

    // The language changed: what was built from texts is built again, once for all the
    // translators that changed together, after the control that changed it has returned.
    void retranslateSoon() {
        if (retranslating_) {
            return;
        }
        retranslating_ = true;
        QTimer::singleShot(0, owner_, [this] {
            retranslating_ = false;
            retranslate();
        });
    }

    Diagnostics& diagnostics() { return diagnostics_; }

private:
    void retranslate() {
        controller_.restateStatus();
        if (shown_ != Card::none) {
            replaceCard(shown_, compact_);
        }
        refresh();
        if (settings_) {
            // Opened again where it was: on the language just chosen.
            ui::ModalBarrier* old = settings_.data();
            old->hide();
            old->deleteLater();
            settings_ = nullptr;
            openSettings();
            if (auto* panel = qobject_cast<ui::SettingsPanel*>(settings_->dialog())) {
                panel->focusRow(QStringLiteral("languageRow"));
            }
        }
    }

    void replaceCard(Card wanted, bool compact) {
        QWidget* focus = QApplication::focusWidget();
        const bool hadFocus = card_ && focus != nullptr && card_->isAncestorOf(focus);
        if (card_) {
            // The old card may be inside its own click handler right now: it goes once that
            // has returned.
            columnLayout_->removeWidget(card_);
            card_->hide();
            card_->deleteLater();
        }
        shown_ = wanted;
        card_ = createCard(wanted, compact);
        if (wanted == Card::signedIn) {
            static_cast<ui::SignedInCard*>(card_.data())
                ->regionSelector()
                ->setLatencies(controller_.state().regionLatencies);
        }
        columnLayout_->addWidget(card_);
        card_->show();
        if (hadFocus) {
            card_->setFocus(Qt::OtherFocusReason);
            if (QWidget* first = card_->nextInFocusChain();
                first != nullptr && card_->isAncestorOf(first)) {
                first->setFocus(Qt::TabFocusReason);
            }
        }
    }

    QWidget* createCard(Card wanted, bool compact) {
        VpnWorkbenchState* controller = &controller_;
        QObject* context = owner_;
        switch (wanted) {
            case Card::loading:
                return new ui::LoadingPanel(compact, column_);
            case Card::signedOut: {
                ui::SignedOutCard::Actions actions;
                actions.signIn = [controller, context] {
                    ui::startOperation(controller->signIn(), context);
                };
                actions.disconnect = [controller, context] {
                    ui::startOperation(controller->disconnect(), context);
                };
                return new ui::SignedOutCard(controller_.emailField(), controller_.passwordField(),
                                             std::move(actions), compact, column_);
            }
            case Card::signedIn: {
                ui::SignedInCard::Actions actions;
                actions.regionChosen = [controller, context](const QString& id) {
                    ui::startOperation(controller->changeRegion(id), context);
                };
                // The card's menu may report its end while the screen is being torn down.
                actions.regionListShown = [watched = QPointer(controller)](bool shown) {
                    if (!watched) {
                        return;
                    }
                    if (shown) {
                        watched->regionListShown();
                    } else {
                        watched->regionListHidden();
                    }
                };
                actions.regionsInView = [watched = QPointer(controller)](const QStringList& ids) {
                    if (watched) {
                        watched->regionsInView(ids);
                    }
                };
                actions.connect = [controller, context] {
                    ui::startOperation(controller->connect(), context);
                };
                actions.disconnect = [controller, context] {
                    ui::startOperation(controller->disconnect(), context);
                };
                actions.password = [controller, context] {
                    ui::startOperation(controller->changePassword(), context);
                };
                actions.signOut = [controller, context] {
                    ui::startOperation(controller->signOut(), context);
                };
                actions.manageUsers = [controller] {
                    controller->openAdminPage();
                };
                return new ui::SignedInCard(std::move(actions), compact, column_);
            }
            case Card::none:
                break;
        }
        return nullptr;
    }

    VpnWorkbench* owner_;
    ui::LanguageSetting& language_;
    // Declared before the controller, which holds a reference to it.
    ui::QtWorkbenchDialogs dialogs_;
    VpnWorkbenchState controller_;
    XrayProgramSettings xrayProgram_;
    LocalPortSettings localPort_;
    StartWithSessionSettings startWithSession_;
    ConnectAtStartSetting connectAtStart_;
    Diagnostics diagnostics_;
    ui::MessageBarQueue* messages_;
    ui::WindowChromeBar* chrome_;
    QScrollArea* scroll_;
    QWidget* column_;
    ContentColumnLayout* columnLayout_;
    QPointer<QWidget> card_;
    QPointer<ui::ModalBarrier> settings_;
    Card shown_ = Card::none;
    bool compact_ = false;
    bool retranslating_ = false;
};

VpnWorkbench::VpnWorkbench(WorkbenchServices services, SessionAutostart& sessionAutostart,
                           ui::LanguageSetting& language, VpnDraft defaultDraft, QWidget* parent,
                           DebugAutoConnectConfig debugPass)
    : QWidget(parent),
      screen_(std::make_unique<Screen>(this, services, sessionAutostart, language,
                                       std::move(defaultDraft))) {
    setObjectName(QStringLiteral("vpnWorkbench"));
    VpnWorkbenchState& state = screen_->controller();
    connect(&state, &VpnWorkbenchState::stateChanged, this, [this] { screen_->refresh(); });
    connect(&state, &VpnWorkbenchState::messageShown, this,
            [this](const QString& text) { screen_->showMessage(text); });
    connect(&state, &VpnWorkbenchState::regionLatencyMeasured, this,
            [this](const QString& regionId, RegionLatency latency) {
                screen_->showLatency(regionId, latency);
            });
    screen_->refresh();
    state.setDebugAutoConnect(std::move(debugPass));
    state.initState();
}

VpnWorkbench::~VpnWorkbench() {
    // No rebuilds while going away; a dialog still open answers "dismissed" to its flow.
    QObject::disconnect(&screen_->controller(), nullptr, this, nullptr);
    screen_->dialogs().dismissOpenDialog();
}

VpnWorkbenchState& VpnWorkbench::controller() {
    return screen_->controller();
}

bool VpnWorkbench::isCompact() const {
    return screen_->isCompact();
}

ui::RegionListPopup* VpnWorkbench::openRegionList() {
    return screen_->openRegionList();
}

void VpnWorkbench::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    screen_->refreshIfLayoutChanged();
}

void VpnWorkbench::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        screen_->retranslateSoon();
    }
}

void VpnWorkbench::withholdFromReports(const QStringList& texts) {
    screen_->diagnostics().withhold(texts);
}

}  // namespace tamrel
