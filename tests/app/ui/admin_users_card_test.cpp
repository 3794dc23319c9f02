// The users card and its rows: what each kind of account shows, the empty list, enablement
// while busy, the actions the buttons call, the creation date in the local time zone, and the
// filter: what it selects, what it says when nothing matches, and a long list matched off the
// UI thread.

#include "ui/admin/admin_users_card.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <ctime>

#include "models/instant.h"
#include "solvek_shell_theme.h"
#include "ui/admin/admin_user_list.h"
#include "ui/admin/admin_user_row.h"
#include "ui/admin/cut_text.h"
#include "ui/admin/filtered_users.h"
#include "ui/widgets/status_note.h"

namespace tamrel::test {
namespace {

using ui::AdminUserRow;
using ui::AdminUsersCard;

// Sets TZ for the life of the object (a POSIX rule, so no zone database is needed) and puts the
// previous value back.
class ScopedTimeZone {
public:
    // The two members take the old state before the body overwrites TZ. Whether TZ was set is kept
    // apart from its value, because qgetenv() gives an empty array both for an unset variable and
    // for an empty one.
    explicit ScopedTimeZone(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // The C library reads TZ again only on this call, so without it the local time functions
        // could go on using the former zone.
        tzset();
    }
    // An empty TZ does not mean the same as no TZ, so a variable that was not there is removed
    // again, not set to an empty string.
    ~ScopedTimeZone() {
        if (had_) {
            qputenv("TZ", previous_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    // A copy would put the old value back a second time, perhaps in the middle of another object's
    // life.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool had_;
    QByteArray previous_;
};

// The default creation time serves the tests that do not look at the date.
AccountUser user(qint64 id, const QString& email, const QString& role, bool active,
                 const char* created = "2024-03-07T10:00:00Z") {
    AccountUser u;
    u.id = id;
    u.email = email;
    u.role = role;
    u.isActive = active;
    u.createdAt = parseIso8601Instant(QString::fromLatin1(created));
    return u;
}

// In a POSIX rule the number is what must be added to local time to reach UTC, so "JST-9" is nine
// hours ahead and "EST5" five hours behind. 23:30 UTC on 31 January is 08:30 on 1 February in the
// first zone; 02:00 UTC on 1 March 2024 is 21:00 on 29 February in the second, as 2024 is a leap
// year.
TEST(FormatTimestampTest, ShowsTheDateOfTheLocalTimeZone) {
    struct Case {
        const char* zone;
        const char* instant;
        const char* date;
    };
    const Case cases[] = {
        // 23:30 UTC on the last day of a month is already the next day east of UTC.
        {"JST-9", "2024-01-31T23:30:00Z", "2024-02-01"},
        {"UTC0", "2024-01-31T23:30:00Z", "2024-01-31"},
        {"JST-9", "2023-12-31T23:30:00Z", "2024-01-01"},
        {"UTC0", "2023-12-31T23:30:00Z", "2023-12-31"},
        // West of UTC an early hour is still the day before.
        {"EST5", "2024-03-01T02:00:00Z", "2024-02-29"},
        // The year is not padded; month and day always have two digits.
        {"UTC0", "0987-09-05T12:00:00Z", "987-09-05"},
        {"UTC0", "2024-11-20T00:00:00Z", "2024-11-20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.instant);
        // This has to be a named object: a temporary would restore the old zone before the date is
        // formatted. It ends with each pass, so the next case starts from the original zone.
        const ScopedTimeZone zone(c.zone);
        EXPECT_EQ(ui::formatTimestamp(parseIso8601Instant(QString::fromLatin1(c.instant))),
                  QString::fromLatin1(c.date));
    }
}

class AdminUsersCardTest : public ::testing::Test {
protected:
    // The card is a member and is built before SetUp() runs, so the theme has to be installed
    // here, ahead of any fixture object.
    static void SetUpTestSuite() { SolvekShellTheme::install(); }

    // Members are built in this order and destroyed in reverse: the zone is in force, and the call
    // list exists, for the card's whole life.
    const ScopedTimeZone zone{"UTC0"};
    QStringList calls;
    AdminUsersCard card{AdminUsersCard::Actions{
        [this] { calls << "create"; },
        [this](const AccountUser& u) {
            calls << QStringLiteral("toggle %1 %2").arg(u.email).arg(u.isActive);
        },
        [this](const AccountUser& u) { calls << "reset " + u.email; },
    }};

    void SetUp() override {
        card.resize(900, 800);
        card.show();
        // A failure here keeps the test body from running. The exposed window matters to checks
        // such as isVisible(), which is false for a child of a window that is not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    }

    void set(const QList<AccountUser>& users, bool busy = false) {
        card.setInputs({users, QStringLiteral("root@example.com"), busy});
    }

    // Lets every match on the filter's worker end and its result arrive.
    void finishMatches() {
        card.findChild<ui::FilteredUsers*>()->workers().waitForDone();
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(1);
        }
    }

    // The e-mails the list holds, in order (not only those with a row).
    QStringList listed() const {
        QStringList emails;
        for (const AccountUser& u : card.list()->users()) {
            emails << u.email;
        }
        return emails;
    }

    // Goes by isHidden(), the row's own flag, so a row that is still in rows() but has been hidden
    // does not count as shown.
    QList<AdminUserRow*> visibleRows() const {
        QList<AdminUserRow*> shown;
        for (AdminUserRow* row : card.rows()) {
            if (!row->isHidden()) {
                shown << row;
            }
        }
        return shown;
    }
};

// The role "moderator" has no label of its own and reads "User". The third account differs from
// the administrator's address only in the case of one letter and so gets no "This account" pill.
TEST_F(AdminUsersCardTest, EachRowShowsItsAccountsStateRoleAndOwnership) {
    set({
        user(1, "root@example.com", "admin", true, "2024-03-07T10:00:00Z"),
        user(2, "off@example.com", "user", false, "2023-12-31T23:30:00Z"),
        // Only an exact match of the e-mail is the administrator's own account.
        user(3, "Root@example.com", "moderator", true, "2024-11-20T08:00:00Z"),
    });
    struct Expected {
        QStringList pills;
        QString email;
        QString created;
        QStringList facts;
        QString toggle;
    };
    const Expected expected[] = {
        {{"Active", "Admin", "This account"},
         "root@example.com",
         "Created 2024-03-07",
         {"Status=Active", "Role=Admin", "Created=2024-03-07"},
         "Disable"},
        {{"Disabled", "User"},
         "off@example.com",
         "Created 2023-12-31",
         {"Status=Disabled", "Role=User", "Created=2023-12-31"},
         "Enable"},
        {{"Active", "User"},
         "Root@example.com",
         "Created 2024-11-20",
         {"Status=Active", "Role=User", "Created=2024-11-20"},
         "Disable"},
    };
    const QList<AdminUserRow*> rows = visibleRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(card.emptyNote()->isHidden());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->pillLabels(), expected[i].pills);
        EXPECT_EQ(rows[i]->emailText(), expected[i].email);
        EXPECT_EQ(rows[i]->createdLine(), expected[i].created);
        EXPECT_EQ(rows[i]->facts(), expected[i].facts);
        EXPECT_EQ(rows[i]->toggleButton()->text(), expected[i].toggle);
        EXPECT_EQ(rows[i]->toggleButton()->accessibleName(), expected[i].toggle);
        EXPECT_EQ(rows[i]->resetButton()->text(), "Reset password");
        // The own row offers both buttons like any other.
        EXPECT_TRUE(rows[i]->resetButton()->isEnabled());
        EXPECT_TRUE(rows[i]->toggleButton()->isEnabled());
    }
    // QRect::bottom() is the last pixel row inside the rectangle, so rows that touch without a gap
    // still pass.
    EXPECT_LT(rows[0]->geometry().bottom(), rows[1]->y());
}

// Goes from two rows to none and back to one. The account that returns is now disabled, so a row
// that kept its earlier content would fail the last check.
TEST_F(AdminUsersCardTest, AnEmptiedListShowsTheNoteAndNoRows) {
    set({user(1, "root@example.com", "admin", true), user(2, "b@example.com", "user", true)});
    ASSERT_EQ(visibleRows().size(), 2);
    set({});
    QTest::qWait(1);
    EXPECT_TRUE(visibleRows().isEmpty());
    EXPECT_FALSE(card.emptyNote()->isHidden());
    EXPECT_EQ(card.emptyNote()->text(), "No users loaded yet.");
    EXPECT_TRUE(card.createButton()->isVisible());

    set({user(2, "b@example.com", "user", false)});
    ASSERT_EQ(visibleRows().size(), 1);
    EXPECT_TRUE(card.emptyNote()->isHidden());
    EXPECT_EQ(visibleRows()[0]->pillLabels(), (QStringList{"Disabled", "User"}));
}

TEST_F(AdminUsersCardTest, ButtonsCallTheirActionsWithTheRowsUserAndAreDisabledWhileBusy) {
    const QList<AccountUser> users{user(1, "root@example.com", "admin", true),
                                   user(2, "b@example.com", "user", false)};
    set(users, /*busy=*/true);
    // These pointers are used again after the second set(), so the test relies on the card keeping
    // its row widgets when the same accounts are passed in again. The order, create and then reset
    // and toggle for each row, is also the order of the calls expected at the end.
    QList<QAbstractButton*> buttons{card.createButton()};
    for (AdminUserRow* row : visibleRows()) {
        buttons << row->resetButton() << row->toggleButton();
    }
    ASSERT_EQ(buttons.size(), 5);
    for (QAbstractButton* button : buttons) {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        // A disabled button swallows the click, so the call list must still be empty after all
        // five.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(calls.isEmpty());

    set(users, /*busy=*/false);
    for (QAbstractButton* button : buttons) {
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(calls, (QStringList{"create", "reset root@example.com", "toggle root@example.com 1",
                                  "reset b@example.com", "toggle b@example.com 0"}));
}

TEST_F(AdminUsersCardTest, TheFilterSelectsByEmailAndSaysWhenNothingMatches) {
    const QList<AccountUser> users{user(1, "root@example.com", "admin", true),
                                   user(2, "Ann.Lee@Example.org", "user", true),
                                   user(3, "bob@example.org", "user", false)};
    const QString longText = QString(60, u'x');
    struct Case {
        QString typed;
        QStringList listed;
        QString note;  // none: the note is hidden
    };
    const Case cases[] = {
        {"", {"root@example.com", "Ann.Lee@Example.org", "bob@example.org"}, {}},
        // Any case, anywhere in the address.
        {"EXAMPLE.ORG", {"Ann.Lee@Example.org", "bob@example.org"}, {}},
        {"lee@", {"Ann.Lee@Example.org"}, {}},
        // The white space around what was typed does not count.
        {"  bob@ ", {"bob@example.org"}, {}},
        {"nobody", {}, "No account matches “nobody”."},
        {"  nobody  ", {}, "No account matches “nobody”."},
        // What was typed is cut in the sentence, not in the match.
        {longText, {}, "No account matches “" + QString(39, u'x') + "…”."},
    };
    set(users);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        card.filterEdit()->setText(c.typed);
        EXPECT_EQ(listed(), c.listed);
        EXPECT_EQ(card.emptyNote()->isHidden(), c.note.isEmpty());
        if (!c.note.isEmpty()) {
            EXPECT_EQ(card.emptyNote()->text(), c.note);
        }
    }
    // With no accounts at all, the note says so whatever the filter holds.
    set({});
    EXPECT_EQ(card.emptyNote()->text(), "No users loaded yet.");
    // New accounts keep the filter.
    set(users);
    card.filterEdit()->setText("root");
    set(users + QList<AccountUser>{user(4, "root2@example.net", "user", true)});
    EXPECT_EQ(listed(), (QStringList{"root@example.com", "root2@example.net"}));
}

TEST(CutTextTest, KeepsShortTextsAndNeverSplitsACharacter) {
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    struct Case {
        QString text;
        qsizetype limit;
        QString cut;
    };
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "ab…"},
        {"ab" + pair + "cd", 4, "ab…"},
        {"a" + pair + "cd", 4, "a" + pair + "…"},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ui::cutText(c.text, c.limit), c.cut);
    }
}

// Keeps the filter's worker busy until it goes: matches handed to it wait meanwhile.
class HeldWorker {
public:
    explicit HeldWorker(ui::FilteredUsers& filtered) : pool_(filtered.workers()) {
        pool_.start([this] { gate_.acquire(); });
    }
    ~HeldWorker() { gate_.release(); }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;

private:
    QThreadPool& pool_;
    QSemaphore gate_;
};

TEST_F(AdminUsersCardTest, ALongListIsMatchedOnAWorkerAndOnlyTheLatestMatchIsShown) {
    QList<AccountUser> users;
    for (int i = 0; i < ui::FilteredUsers::kWorkerThreshold + 500; ++i) {
        users << user(i + 1, QStringLiteral("member%1@team%2.example.com").arg(i).arg(i % 10),
                      "user", true);
    }
    set(users);
    const qsizetype all = users.size();
    ASSERT_EQ(card.list()->shownCount(), all);
    auto* filtered = card.findChild<ui::FilteredUsers*>();
    ASSERT_NE(filtered, nullptr);
    QSignalSpy shown(filtered, &ui::FilteredUsers::shownChanged);

    // Typed on while the first text's match still waits for a worker.
    {
        const HeldWorker held(*filtered);
        card.filterEdit()->setText("@team3.");
        card.filterEdit()->setText("@team7.");
        QTest::qWait(10);
        EXPECT_TRUE(card.isFiltering());
        EXPECT_EQ(card.list()->shownCount(), all);
    }
    finishMatches();
    EXPECT_FALSE(card.isFiltering());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(card.list()->shownCount(), all / 10);
    EXPECT_TRUE(card.list()->users().first().email.endsWith("@team7.example.com"));

    // The accounts change while a match waits: what is shown is the new list, filtered.
    {
        const HeldWorker held(*filtered);
        card.filterEdit()->setText("@team1.");
        users.removeAt(1);  // member1@team1.example.com
        set(users);
    }
    finishMatches();
    EXPECT_EQ(card.list()->users().first().email, "member11@team1.example.com");
    // Clearing the filter needs no match at all.
    card.filterEdit()->clear();
    EXPECT_FALSE(card.isFiltering());
    EXPECT_EQ(card.list()->shownCount(), users.size());
}

}  // namespace
}  // namespace tamrel::test
