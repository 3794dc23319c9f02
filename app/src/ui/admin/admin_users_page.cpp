#include "ui/admin/admin_users_page.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoro/QCoroTask>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <iterator>
#include <utility>

#include "solvek_icons.h"
#include "solvek_liquid_button_surface.h"
#include "solvek_scaffold_background.h"
#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"
#include "ui/admin/admin_user_list.h"
#include "ui/admin/admin_user_row.h"
#include "ui/admin/admin_users_card.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_spinner.h"
#include "ui/widgets/text_style.h"

namespace tamrel::ui {

namespace {

constexpr int kTopBarHeight = 56;
constexpr int kIconSize = 22;
constexpr int kIndicatorDiameter = 40;
// Where the indicator rests below the top bar while it spins.
constexpr int kIndicatorRest = 16;
// A wheel notch (120 eighths of a degree) pulls this many logical pixels.
constexpr qreal kPixelsPerNotch = 30;

QToolButton* iconButton(SolvekIconKind icon, const QString& name) {
    auto* button = new QToolButton;
    button->setIcon(solvekIcon(icon));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    setSolvekButtonVariant(button, SolvekLiquidButtonVariant::icon);
    return button;
}

bool takesTab(const QWidget* root, const QWidget* candidate) {
    return candidate->isVisibleTo(root) && candidate->isEnabled() &&
           (candidate->focusPolicy() & Qt::TabFocus) != 0;
}

// The row of the page's list that holds `widget`, if any.
AdminUserRow* rowOf(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* row = qobject_cast<AdminUserRow*>(w)) {
            return row;
        }
    }
    return nullptr;
}

}  // namespace

class AdminUsersPage::CardColumnLayout : public QLayout {
public:
    // A card too tall for the page reaches past the page's bottom edge by its own padding, so
    // that its list ends at that edge and its lower corners stay out of sight.
    static constexpr int kCardPadding = 18;

    CardColumnLayout(AdminUsersCard* card, QWidget* parent) : QLayout(parent), card_(card) {
        setContentsMargins(0, 0, 0, 0);
        addWidget(card);
    }
    ~CardColumnLayout() override { delete item_; }

    void addItem(QLayoutItem* item) override {
        delete item_;
        item_ = item;
    }
    int count() const override { return item_ != nullptr ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
    QLayoutItem* takeAt(int index) override {
        return index == 0 ? std::exchange(item_, nullptr) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override { return QSize(2 * kListPadding, 2 * kListPadding); }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (item_ == nullptr) {
            return;
        }
        const int width = std::max(rect.width() - 2 * kListPadding, 0);
        const int natural =
            item_->hasHeightForWidth() ? item_->heightForWidth(width) : item_->sizeHint().height();
        const int room = rect.height() - 2 * kListPadding;
        int height = natural;
        int trailing = 0;
        if (natural > room) {
            height = rect.height() - kListPadding + kCardPadding;
            // The page's padding, after the last row, goes into the list.
            trailing = kListPadding;
        }
        card_->list()->setTrailingSpace(trailing);
        item_->setGeometry(
            QRect(rect.x() + kListPadding, rect.y() + kListPadding, width, std::max(height, 0)));
    }

private:
    AdminUsersCard* card_;
    QLayoutItem* item_ = nullptr;
};

AdminUsersPage::AdminUsersPage(AdminUsersPageInputs inputs, QWidget* host)
    : QWidget(host),
      inputs_(std::move(inputs)),
      host_(host),
      focusBefore_(QApplication::focusWidget()),
      close_(iconButton(SolvekIconKind::close, tr("Close"))),
      refresh_(iconButton(SolvekIconKind::refresh, tr("Refresh"))),
      card_(nullptr),
      cardArea_(new QWidget),
      indicator_(nullptr),
      wheelRetract_(new QTimer(this)) {
    setObjectName(QStringLiteral("adminUsersPage"));
    setAccessibleName(tr("Manage users"));
    close_->setObjectName(QStringLiteral("closeButton"));
    refresh_->setObjectName(QStringLiteral("refreshButton"));

    // The top bar: transparent, no elevation; the title in the title-large style.
    auto* topBar = new QWidget;
    topBar->setObjectName(QStringLiteral("adminTopBar"));
    topBar->setFixedHeight(kTopBarHeight);
    auto* title = new QLabel(tr("Manage users"), topBar);
    const SolvekTopBarLook& barLook = solvekThemeOrDefault(this).topBar;
    applyTextStyle(title, barLook.titleStyle, barLook.foreground);
    title->setObjectName(QStringLiteral("pageTitle"));
    auto* bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(8, 0, 8, 0);
    bar->setSpacing(16);
    bar->addWidget(close_);
    bar->addWidget(title, 1);
    bar->addWidget(refresh_);

    AdminUsersCard::Actions actions;
    actions.createUser = [this] {
        start(inputs_.onCreateUser);
    };
    actions.toggleActive = [this](const AccountUser& user) {
        start([toggle = inputs_.onToggleActive, user] { return toggle(user); });
    };
    actions.resetPassword = [this](const AccountUser& user) {
        start([reset = inputs_.onResetPassword, user] { return reset(user); });
    };
    card_ = new AdminUsersCard(std::move(actions));

    cardArea_->setObjectName(QStringLiteral("adminUsersArea"));
    new CardColumnLayout(card_, cardArea_);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(topBar);
    contentLayout->addWidget(cardArea_, 1);
    list()->viewport()->installEventFilter(this);
    card_->installEventFilter(this);
    indicator_ = new ProgressSpinner(kIndicatorDiameter, SpinnerLook::raisedDisc, content);
    indicator_->setObjectName(QStringLiteral("pullRefreshIndicator"));
    indicator_->setAccessibleName(tr("Refreshing"));
    indicator_->setSpinning(false);
    indicator_->hide();

    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(new SolvekScaffoldBackground(content));

    connect(close_, &QToolButton::clicked, this, &AdminUsersPage::dismiss);
    connect(refresh_, &QToolButton::clicked, this, [this] { start(inputs_.onRefresh); });
    wheelRetract_->setSingleShot(true);
    wheelRetract_->setInterval(kWheelSeriesGap);
    connect(wheelRetract_, &QTimer::timeout, this, [this] {
        wheelPulled_ = 0;
        if (!pullRefreshing_) {
            setPull(0);
        }
    });
    connect(qApp, &QApplication::focusChanged, this, &AdminUsersPage::focusChanged);
    setTabOrder(close_, refresh_);
    setTabOrder(refresh_, card_->createButton());

    rebuild();
    host->installEventFilter(this);
    setGeometry(host->rect());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

AdminUsersPage::~AdminUsersPage() {
    // QWidget's destructor, which runs after this one, takes the focus off the page and its
    // controls, and the focus watch would then work on a page no longer there (giving the focus
    // back to it, too, which leaves the application's focus on a deleted widget).
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

AdminUserList* AdminUsersPage::list() const {
    return card_->list();
}

void AdminUsersPage::start(std::function<QCoro::Task<>()> action) {
    // The application object outlives the page, so the action runs on after the page closes.
    QCoro::connect(run(std::move(action)), qApp, [] {});
}

QCoro::Task<> AdminUsersPage::run(std::function<QCoro::Task<>()> action) {
    // Taken before the await, since `this` may dangle once the coroutine resumes.
    QPointer<AdminUsersPage> self(this);
    // `action` lives in this frame until the action has completed, whatever happens to the page.
    if (action) {
        co_await action();
    }
    // Between dismiss() and the deferred deletion the page still exists but must not be rebuilt,
    // so both conditions are needed.
    if (!self || self->dismissed_) {
        co_return;
    }
    rebuild();
}

void AdminUsersPage::rebuild() {
    if (dismissed_) {
        return;
    }
    const bool busy = inputs_.busy && inputs_.busy();
    AdminUsersCard::Inputs shown;
    shown.users = inputs_.users ? inputs_.users() : QList<AccountUser>();
    shown.administratorEmail = inputs_.administratorEmail;
    shown.busy = busy;
    card_->setInputs(shown);
    setActionEnabled(refresh_, !busy);
    // The focus was parked on the page while its control was disabled: give it back.
    if (QApplication::focusWidget() == this) {
        restoreFocus();
    }
}

void AdminUsersPage::restoreFocus() {
    if (lastFocusAccount_ >= 0) {
        list()->focusAccount(lastFocusAccount_, lastFocusOnToggle_);
    } else if (lastFocus_ && lastFocus_->isEnabled() && lastFocus_->isVisibleTo(this)) {
        lastFocus_->setFocus(Qt::OtherFocusReason);
    }
}

// The flag makes a second call do nothing. The focus watch is disconnected before hide(), so the
// focus moves that follow no longer reach focusChanged(). Deletion is deferred because this may
// run inside the close button's own click or a key event.
void AdminUsersPage::dismiss() {
    if (dismissed_) {
        return;
    }
    dismissed_ = true;
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (host_) {
        host_->removeEventFilter(this);
    }
    hide();
    if (focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled()) {
        focusBefore_->setFocus(Qt::OtherFocusReason);
    }
    emit dismissed();
    deleteLater();
}

// The flag is set before the first setPull() and cleared before the last: setPull() keeps the
// indicator visible while the flag is set, so setPull(0) could not hide it earlier. run() has its
// own guard, but the page may be gone when it returns, hence the second check here.
QCoro::Task<> AdminUsersPage::pullRefresh() {
    QPointer<AdminUsersPage> self(this);
    pullRefreshing_ = true;
    indicator_->setSpinning(true);
    setPull(kPullDistance);
    std::function<QCoro::Task<>()> refresh = inputs_.onRefresh;
    co_await run(std::move(refresh));
    if (!self) {
        co_return;
    }
    pullRefreshing_ = false;
    indicator_->setSpinning(false);
    setPull(0);
}

bool AdminUsersPage::listAtTop() const {
    const QScrollBar* bar = list()->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

// Dragging above the starting point gives a negative distance, which becomes 0 and hides the
// indicator. There is no upper limit: 120 pixels report a progress of 1.5, and placeIndicator()
// caps the position itself.
void AdminUsersPage::setPull(qreal distance) {
    pulled_ = std::max<qreal>(0, distance);
    indicator_->setProgress(pulled_ / kPullDistance);
    indicator_->setVisible(pulled_ > 0 || pullRefreshing_);
    placeIndicator();
}

void AdminUsersPage::placeIndicator() {
    // It comes down from under the top bar and stops a little below it.
    const qreal travel = kIndicatorDiameter + kIndicatorRest;
    const qreal shown = std::min<qreal>(pulled_ / kPullDistance, 1.0);
    const int y = cardArea_->y() - kIndicatorDiameter + qRound(shown * travel);
    const int x = cardArea_->x() + (cardArea_->width() - kIndicatorDiameter) / 2;
    indicator_->move(x, y);
    indicator_->raise();
}

bool AdminUsersPage::handlePullEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::LeftButton || pullRefreshing_ || !listAtTop()) {
                return false;
            }
            dragArmed_ = true;
            dragStartY_ = press->globalPosition().y();
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragArmed_) {
                return false;
            }
            const auto* move = static_cast<QMouseEvent*>(event);
            setPull(move->globalPosition().y() - dragStartY_);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!dragArmed_) {
                return false;
            }
            dragArmed_ = false;
            if (pulled_ >= kPullDistance) {
                QCoro::connect(pullRefresh(), qApp, [] {});
            } else {
                setPull(0);
            }
            return true;
        }
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const qreal delta = !wheel->pixelDelta().isNull()
                                    ? wheel->pixelDelta().y()
                                    : wheel->angleDelta().y() / 120.0 * kPixelsPerNotch;
            if (delta <= 0 || pullRefreshing_ || !listAtTop()) {
                return false;
            }
            if (wheel->timestamp() - lastWheelTime_ > static_cast<quint64>(kWheelSeriesGap)) {
                wheelPulled_ = 0;
            }
            lastWheelTime_ = wheel->timestamp();
            wheelPulled_ += delta;
            if (wheelPulled_ >= kPullDistance) {
                wheelPulled_ = 0;
                wheelRetract_->stop();
                QCoro::connect(pullRefresh(), qApp, [] {});
            } else {
                setPull(wheelPulled_);
                wheelRetract_->start();
            }
            return true;
        }
        default:
            return false;
    }
}

bool AdminUsersPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize) {
        setGeometry(host_->rect());
    } else if ((watched == list()->viewport() || watched == card_) && handlePullEvent(event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AdminUsersPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        QLineEdit* filter = card_->filterEdit();
        if (filter->hasFocus() && !filter->text().isEmpty()) {
            filter->clear();
        } else {
            dismiss();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void AdminUsersPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rebuild();
    // No layout places the indicator, so a new list width needs a new centre.
    placeIndicator();
}

bool AdminUsersPage::focusNextPrevChild(bool next) {
    if (!isVisible()) {
        return QWidget::focusNextPrevChild(next);
    }
    // The stops in order; the list (none here) stands for its rows' buttons.
    QWidget* const stops[] = {close_, refresh_, card_->createButton(), card_->filterEdit(),
                              nullptr};
    const int count = static_cast<int>(std::size(stops));
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    if (focus != nullptr && rowOf(focus) != nullptr && isAncestorOf(focus)) {
        if (list()->moveFocus(focus, next)) {
            return true;
        }
        at = count - 1;
    } else {
        for (int i = 0; i < count - 1; ++i) {
            if (stops[i] == focus) {
                at = i;
            }
        }
    }
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // From the page itself, Tab starts at the first stop and Shift+Tab at the last.
    const int from = at >= 0 ? at : (next ? -1 : count);
    for (int step = 1; step <= count; ++step) {
        const int i = ((from + (next ? step : -step)) % count + count) % count;
        if (stops[i] == nullptr) {
            if (list()->enterFocus(next)) {
                return true;
            }
        } else if (takesTab(this, stops[i])) {
            stops[i]->setFocus(reason);
            return true;
        }
    }
    return true;
}

bool AdminUsersPage::isCovered(QWidget* widget) const {
    if (!host_ || widget == this || isAncestorOf(widget) || !host_->isAncestorOf(widget)) {
        return false;
    }
    if (widget == host_) {
        return true;
    }
    QWidget* top = widget;
    while (top->parentWidget() != host_) {
        top = top->parentWidget();
    }
    const QObjectList& layers = host_->children();
    return layers.indexOf(top) < layers.indexOf(this);
}

void AdminUsersPage::focusChanged(QWidget* old, QWidget* now) {
    if (now != nullptr && now != this && isAncestorOf(now)) {
        lastFocus_ = now;
        const AdminUserRow* row = rowOf(now);
        lastFocusAccount_ = row != nullptr ? row->user().id : -1;
        lastFocusOnToggle_ = row != nullptr && now == row->toggleButton();
        return;
    }
    if (!isVisible() || dismissed_) {
        return;
    }
    if (now == nullptr && old != nullptr && old != this && isAncestorOf(old) && isActiveWindow()) {
        // A control lost the focus (it was disabled, say): the page keeps it, so Escape and Tab
        // still work.
        setFocus(Qt::OtherFocusReason);
    } else if (now != nullptr && isCovered(now)) {
        // The keyboard must never act on the main screen hidden under the page.
        setFocus(Qt::OtherFocusReason);
        restoreFocus();
    }
}

}  // namespace tamrel::ui
