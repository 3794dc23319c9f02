<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AccountApi</name>
    <message>
        <source>The server returned an invalid user payload.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The account service sent an answer Tamrel does not understand (HTTP %1).</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The request timed out after %L1 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server returned invalid JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server returned HTTP %1.</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User payload is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>regions payload is not a list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server returned an invalid user list.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AccountSession</name>
    <message>
        <source>sign-in token</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expiry date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>creation date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>client id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name</source>
        <extracomment>A region&apos;s name.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>server address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>server key</source>
        <extracomment>The key of a REALITY server.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>short id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>server name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TLS fingerprint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>transport security</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>id</source>
        <extracomment>The number that stands for a user or a region.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>role</source>
        <extracomment>A user&apos;s role: user or admin.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>port</source>
        <extracomment>A server&apos;s port number.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>flow</source>
        <extracomment>The XTLS flow of a server, a term of the Xray core.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>network</source>
        <extracomment>The transport of a server (tcp), a term of the Xray core.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is empty or not text.</source>
        <extracomment>%1 names a record (&quot;a user&quot;), %2 one of its members (&quot;email address&quot;).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is not a whole number.</source>
        <extracomment>%1 names a record (&quot;a region&quot;), %2 one of its members (&quot;port&quot;).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is not a date and time (%3).</source>
        <extracomment>%1 names a record (&quot;a user&quot;), %2 one of its members (&quot;creation date&quot;); %3 is the text the service sent, in quotation marks.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is missing.</source>
        <extracomment>%1 names a record (&quot;a region&quot;), %2 one of its members (&quot;server address&quot;).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a region</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN access details</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN access payload is missing a non-empty servers list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a user</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account session payload is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a session</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AccountSessionStore</name>
    <message>
        <source>The stored session is not valid base64.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stored session is not a JSON object.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out for now. %1 Your saved session is kept, and Tamrel tries again at the next start.</source>
        <extracomment>%1 is why the session&apos;s key cannot be reached now: a sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your stored settings were damaged and have been reset; a copy was kept.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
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
    <name>AesGcm</name>
    <message>
        <source>The cipher could not be set up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system&apos;s random number generator failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The encrypted data failed authentication.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decryption failed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AesGcmSessionProtector</name>
    <message>
        <source>The stored session cannot be unprotected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No place to keep the session key is available.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CryptoLibrary</name>
    <message>
        <source>The encryption library (%1) lacks the function %2. Reinstalling Tamrel puts the right one back.</source>
        <extracomment>%1 is the library&apos;s file; %2 is the name of the function it lacks.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The encryption library (OpenSSL&apos;s libcrypto 3) could not be loaded: %1. Reinstalling Tamrel puts it back.</source>
        <extracomment>%1 is the system&apos;s reason, as the end of the sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DpapiSessionProtector</name>
    <message>
        <source>The stored session cannot be unprotected.</source>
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
    <name>HttpsExchange</name>
    <message>
        <source>The connection ended without an answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s reply is larger than %L1 MiB and was refused.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s reply is not valid %1 text.</source>
        <extracomment>%1 names a character set: UTF-8, ISO-8859-1.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Instant</name>
    <message>
        <source>Invalid date-time &quot;%1&quot;.</source>
        <extracomment>%1 is the text that is not a date and time.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JsonText</name>
    <message>
        <source>Invalid JSON: nested more than %L1 levels deep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid JSON %1</source>
        <extracomment>%1 is the JSON parser&apos;s own English text: where, and what it found there (&quot;at line 1, column 2: syntax error ...&quot;).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid JSON: %1</source>
        <extracomment>%1 is the JSON parser&apos;s own English text.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LatencyTexts</name>
    <message>
        <source>%1 ms</source>
        <extracomment>A region&apos;s latency in milliseconds, in its list of regions.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LocalPortSettings</name>
    <message>
        <source>Enter a local port from %1 to %2 (Tamrel also uses the port after it).</source>
        <extracomment>%1 and %2 are the lowest and the highest port that can be entered.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is not a port Tamrel can use; enter one from %2 to %3 (Tamrel also uses the port after it).</source>
        <extracomment>%1 is what the user typed; %2 and %3 are the lowest and the highest port that can be entered.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreferencesStore</name>
    <message>
        <source>The damaged settings file &quot;%1&quot; cannot be moved aside.</source>
        <extracomment>%1 is the settings file&apos;s path.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the settings file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrivateFileQt</name>
    <message>
        <source>Could not write &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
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
    <name>RegionUsability</name>
    <message>
        <source>it has no server address</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its server address “%1” holds spaces or control characters</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the address the account service sent.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its server port %1 is not a valid port</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the port number the account service sent.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it names no connection security, and Tamrel can only use REALITY</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its connection security is “%1”, but Tamrel can only use REALITY</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the security the account service named.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The region “%1” cannot be used: %2. Choose another region or ask your provider.</source>
        <extracomment>%1 is the region&apos;s name; %2 is what is wrong with it, a clause (&quot;it has no server address&quot;).</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RemoteWhitelistService</name>
    <message>
        <source>Whitelist endpoint returned invalid JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The whitelist has not changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whitelist fetch timed out after %L1 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whitelist fetch failed with HTTP %1.</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionKeySources</name>
    <message>
        <source>The keyring (Secret Service) did not answer: %1.</source>
        <extracomment>%1 is the reason the keyring&apos;s library gave, as the end of the sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The keyring that holds the session key is locked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Secret Service did not store the key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session key file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the key file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionSeal</name>
    <message>
        <source>The stored session was sealed under a key that is gone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session seal file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the seal file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stored session is not sealed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not delete &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>Signed in as admin.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed in as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The whitelist could not be loaded: %1.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <extracomment>Between the names of apps in a list, except before the last: the comma of &quot;A, B and C&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>All the apps but the last (%1), then the last one (%2): &quot;A, B and C&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reopen %1 if it was already open before you connected.</source>
        <extracomment>%1 names one app, or several: &quot;Firefox&quot;, &quot;Firefox and Telegram&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A VPN route is still active. Sign in to refresh access or disconnect it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected as %1 without a whitelist, so no app is routed through the VPN yet. Disconnect and connect again to retry loading it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected as %1. Tamrel is routing managed apps through the VPN path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in to connect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xray did not stay running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected without a whitelist, so no app is routed through the VPN yet. Disconnect and connect again to retry loading it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected. Managed apps are routed through VPN.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The whitelist could not be updated: %1. Tamrel keeps using the one it has.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Tamrel tries again when you connect.</source>
        <extracomment>%1 is the sentence that the whitelist could not be loaded, and why.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect is still in progress.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The VPN connection ended on its own: %1. Apps are no longer routed through the VPN.</source>
        <extracomment>%1 is why it ended, as the end of the sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The VPN connection ended on its own. Apps are no longer routed through the VPN.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamrel disconnected</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out of Tamrel</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. Sign in again to connect.</source>
        <extracomment>%1 is the account service&apos;s reason, which ends the first sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whitelist not updated</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n regions could not be read and are not shown.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n users could not be read and are not shown.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Something went wrong.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StorageFailureTexts</name>
    <message>
        <source>Signed out, but Tamrel could not remove the saved session, so it may sign you in again at its next start; sign out again then.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could neither save its settings nor delete xray-client.json, so the account&apos;s connection details stay in preferences.json until the next successful save and in xray-client.json until the next connect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could not save its settings, so the account&apos;s connection details stay in preferences.json until the next successful save.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could not delete xray-client.json, so the account&apos;s connection details stay in it until the next connect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamrel could not save the session, so it signed out again at the service. %1</source>
        <extracomment>%1 is why the session could not be saved: a sentence or two.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamrel could not save the switch to %1, so the region stays %2. %3</source>
        <extracomment>%1 and %2 are regions&apos; names in quotation marks; %3 is why the switch could not be saved.</extracomment>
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
    <name>TunnelCheckTexts</name>
    <message>
        <source>no reason was given</source>
        <extracomment>Stands for a reason, as the end of a sentence, when none was given.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the VPN server...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected, but the VPN server did not answer: %1. Check your network, or disconnect and connect again, perhaps through another region.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN server answered in %L1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN server not answering</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamrel is connected, but the VPN server did not answer: %1. Apps routed through the VPN may not load. Check your network, or disconnect and connect again, perhaps through another region.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TunnelProbe</name>
    <message>
        <source>nothing came back within 1 second</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing came back within %1 seconds</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence; %1 is a number of seconds, perhaps with a fraction (0.6, 2.5).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the request failed</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence, when the HTTP client gave no reason.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VpnWorkbenchState</name>
    <message>
        <source>No VPN regions are available for this account.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WhitelistAcceptance</name>
    <message>
        <source>The service sent a whitelist in a format this version of Tamrel does not read (envelope schema version %1).</source>
        <extracomment>%1 is the number of the format the service sent.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service sent a whitelist in a format this version of Tamrel does not read (payload schema version %1).</source>
        <extracomment>%1 is the number of the format the service sent.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service offered an older whitelist than the one in use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service offered another whitelist of the same date as the one in use.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WhitelistCrypto</name>
    <message>
        <source>The whitelist envelope&apos;s %1 is not valid base64.</source>
        <extracomment>%1 is the name of a member of the whitelist&apos;s JSON envelope (ciphertext, nonce, tag).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid whitelist envelope JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whitelist shared key must be exactly 32 bytes after base64 decode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported whitelist algorithm: %1</source>
        <extracomment>%1 is the name of the encryption the service named.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The encrypted data failed authentication.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whitelist payload hash mismatch.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The whitelist payload is not valid UTF-8 text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whitelist payload is not valid JSON.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WhitelistModels</name>
    <message>
        <source>Invalid whitelist payload JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported whitelist rule type: %1</source>
        <extracomment>%1 is the type of rule the service named.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A whitelist rule is not a JSON object.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid whitelist rule JSON.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorkbenchState</name>
    <message>
        <source>Loading local session...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XrayDesktopApi</name>
    <message>
        <source>The tunnel status member &quot;%1&quot; is not a text.</source>
        <extracomment>%1 is the name of a member of the status, as the program sent it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Tamrel program answered the Xray check without a description of the program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Xray check member &quot;%1&quot; is not a text.</source>
        <extracomment>%1 is the name of a member of the answer, as the program sent it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Tamrel program answered the Xray check without &quot;%1&quot;.</source>
        <extracomment>%1 is the name of a member of the answer, as the program would send it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Tamrel program does not offer &quot;%1&quot;; reinstall Tamrel.</source>
        <extracomment>%1 is the name of what the program was asked to do.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tunnel status member &quot;restartRecommendedAppNames&quot; is not a list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Tamrel program answered &quot;%1&quot; without a status.</source>
        <extracomment>%1 is the name of what the program was asked to do.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not delete &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::ConnectAtStartSetting</name>
    <message>
        <source>Tamrel could not store this setting, so nothing changed. %1</source>
        <extracomment>%1 is why the setting could not be stored: a sentence or two.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::LocalPortSettings</name>
    <message>
        <source>Tamrel could not store the port, so nothing changed. %1</source>
        <extracomment>%1 is why the port could not be stored: a sentence or two.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::StartWithSessionSettings</name>
    <message>
        <source>Tamrel could not set itself to start when you log in: %1</source>
        <extracomment>%1 is the system&apos;s reason, a sentence.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamrel could not stop starting when you log in: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::VpnWorkbenchState</name>
    <message>
        <source>The stored settings are still loading; try again in a moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email and password are required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Admin tools are ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account ready. Connect when you want to start routing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signing out...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password updated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating password...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in before connecting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No VPN regions are available for this account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading the whitelist...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing VPN via %1...</source>
        <extracomment>%1 is the name of the region the VPN connection goes through.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting Xray...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refreshing VPN access...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping...</source>
        <extracomment>The status line while the VPN connection is being stopped.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating user...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disabling %1...</source>
        <extracomment>%1 is the e-mail address of the account being disabled.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabling %1...</source>
        <extracomment>%1 is the e-mail address of the account being enabled.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 disabled.</source>
        <extracomment>%1 is the e-mail address of the account just disabled.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 enabled.</source>
        <extracomment>%1 is the e-mail address of the account just enabled.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password reset for %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resetting password for %1...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tamrel::XrayProgramSettings</name>
    <message>
        <source>The chosen file is not used. %1</source>
        <extracomment>%1 is why the chosen file cannot be the Xray program: a sentence or two.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamrel could not store the choice, so nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamrel could not store the change, so nothing changed.</source>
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
