<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>AdminUserRow</name>
    <message>
        <source>Active</source>
        <extracomment>Pill: the account may sign in</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disabled</source>
        <extracomment>Pill: the account may not sign in</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Admin</source>
        <extracomment>Pill: the account&apos;s role is administrator</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <extracomment>Pill: the account&apos;s role is ordinary user</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This account</source>
        <extracomment>Pill: the account is the one signed in here</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormDialog</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QIODevice</name>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegionListPopup</name>
    <message>
        <source>Server region</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegionSelector</name>
    <message>
        <source>Server region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading…</source>
        <extracomment>Shown in place of the region while the regions are not known yet</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch region</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Server region</source>
        <extracomment>Tray submenu listing the regions</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All regions…</source>
        <extracomment>Tray menu entry: opens the window&apos;s full region list</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Tamrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Tray menu entry: ends the program</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayView</name>
    <message>
        <source>%1 · %2</source>
        <extracomment>Tray menu entry of a region: its name, then its note (such as its round-trip time)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the VPN server (%1)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the VPN server…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting (%1)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnecting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected (%1), but the VPN server did not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected, but the VPN server did not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamrel — %1</source>
        <extracomment>Tray icon tool tip: the product&apos;s name, then the tunnel&apos;s state</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <extracomment>Tray menu entry: stops the tunnel</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel connecting</source>
        <extracomment>Tray menu entry: gives up a start the host is still waiting for</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <extracomment>Tray menu entry: starts the tunnel</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminPasswordResetDialog</name>
    <message>
        <source>Reset password for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <extracomment>Button: sets the account&apos;s new password</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUserRow</name>
    <message>
        <source>Reset password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <extracomment>Button: stops the account from signing in</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created %1</source>
        <extracomment>The account&apos;s creation date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <extracomment>Fact label: whether the account is active</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Role</source>
        <extracomment>Fact label: administrator or user</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created</source>
        <extracomment>Fact label: the account&apos;s creation date</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>Accessible name of a fact: its label, then its value</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <extracomment>Button: lets the account sign in again</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUsersCard</name>
    <message>
        <source>Create user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter by email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter users by email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No users loaded yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No account matches “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUsersPage</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refreshing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::ConnectAtStartRow</name>
    <message>
        <source>Connect at start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When Tamrel starts signed in, it connects to the region you used last. If that connect fails, Tamrel waits for you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect when Tamrel starts</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::CreateUserDialog</name>
    <message>
        <source>Create user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <extracomment>Role of a new account: an ordinary user</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Admin</source>
        <extracomment>Role of a new account: an administrator</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Role</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create</source>
        <extracomment>Button: creates the account</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::DiagnosticsDialog</name>
    <message>
        <source>Diagnostics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide my e-mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save report…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostics report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asking Tamrel&apos;s host for the core&apos;s logs...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving the report...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report was not saved. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report saved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report copied.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::DiagnosticsRow</name>
    <message>
        <source>Diagnostics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What to send along when Tamrel misbehaves: its version, the core, the tunnel and the core&apos;s last log lines, without your password or keys.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show diagnostics…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageRow</name>
    <message>
        <source>System</source>
        <extracomment>The language choice that follows the system&apos;s language</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language of Tamrel&apos;s window, tray and notices. System follows the language your system is set to.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageSetting</name>
    <message>
        <source>Tamrel could not store the language for its next start: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LocalPortRow</name>
    <message>
        <source>Local port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where the apps Tamrel routes reach the tunnel on this computer; Tamrel also uses the next port. Change it when another program needs this one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <extracomment>Field label: the local port number</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <extracomment>Button: stores the typed port</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A change here takes effect at the next connect.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::PasswordChangeDialog</name>
    <message>
        <source>Change password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <extracomment>Button: changes the password</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::ProgressSpinner</name>
    <message>
        <source>Working</source>
        <extracomment>Accessible name of a busy indicator</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::RegionListModel</name>
    <message>
        <source>%1, %2</source>
        <extracomment>Accessible text of a region: its name, then its round-trip time</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SaveReportDialog</name>
    <message>
        <source>Save the diagnostics report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Button: saves the report under the chosen name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SettingsPanel</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SignedInCard</name>
    <message>
        <source>Connect</source>
        <extracomment>Button: starts the tunnel</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <extracomment>Button: opens the change of the account&apos;s password</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <extracomment>Button: stops the tunnel</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel connecting</source>
        <extracomment>Button: gives up a start the host is still waiting for</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xray %1</source>
        <extracomment>The version of the Xray core in use</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SignedOutCard</name>
    <message>
        <source>Sign in</source>
        <extracomment>Title of the sign-in card
----------
Button: signs in with the e-mail and password</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use your Orvaldmoor account to unlock the managed route.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect local route</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::StartWithSessionRow</name>
    <message>
        <source>Start with your session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamrel starts in the tray when you log in to this computer, or shows its window where there is no tray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Tamrel when I log in</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SystemTray</name>
    <message>
        <source>Connect</source>
        <extracomment>Tray menu entry: starts the tunnel</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::WindowChromeBar</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in</source>
        <extracomment>Shown in place of the account&apos;s e-mail while no one is signed in</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::XrayProgramDialog</name>
    <message>
        <source>Choose the Xray program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose</source>
        <extracomment>Button: takes the selected file as the Xray program</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ui::XrayProgramRow</name>
    <message>
        <source>Xray program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Xray core that carries the tunnel. Tamrel runs the copy it ships with unless you choose another.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose…</source>
        <extracomment>Button: picks another Xray program file</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the bundled copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the Xray program...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1, chosen here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1, found by Tamrel: the bundled copy, else the search path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No usable Xray program was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A change here takes effect at the next connect.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
