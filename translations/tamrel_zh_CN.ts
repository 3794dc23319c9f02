<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AccountApi</name>
    <message>
        <source>The server returned an invalid user payload.</source>
        <translation>服务器返回的用户数据无效。</translation>
    </message>
    <message>
        <source>The account service sent an answer Tamrel does not understand (HTTP %1).</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation>账户服务返回了 Tamrel 无法识别的应答（HTTP %1）。</translation>
    </message>
    <message>
        <source>The request timed out after %L1 seconds.</source>
        <translation>请求在 %L1 秒后超时。</translation>
    </message>
    <message>
        <source>The server returned invalid JSON.</source>
        <translation>服务器返回的 JSON 无效。</translation>
    </message>
    <message>
        <source>The server returned HTTP %1.</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation>服务器返回了 HTTP %1。</translation>
    </message>
    <message>
        <source>User payload is invalid.</source>
        <translation>用户数据无效。</translation>
    </message>
    <message>
        <source>regions payload is not a list</source>
        <translation>区域数据不是列表</translation>
    </message>
    <message>
        <source>The server returned an invalid user list.</source>
        <translation>服务器返回的用户列表无效。</translation>
    </message>
</context>
<context>
    <name>AccountSession</name>
    <message>
        <source>sign-in token</source>
        <translation>登录令牌</translation>
    </message>
    <message>
        <source>expiry date</source>
        <translation>到期时间</translation>
    </message>
    <message>
        <source>email address</source>
        <translation>电子邮件地址</translation>
    </message>
    <message>
        <source>creation date</source>
        <translation>创建时间</translation>
    </message>
    <message>
        <source>client id</source>
        <translation>客户端 ID</translation>
    </message>
    <message>
        <source>name</source>
        <extracomment>A region&apos;s name.</extracomment>
        <translation>名称</translation>
    </message>
    <message>
        <source>server address</source>
        <translation>服务器地址</translation>
    </message>
    <message>
        <source>server key</source>
        <extracomment>The key of a REALITY server.</extracomment>
        <translation>服务器密钥</translation>
    </message>
    <message>
        <source>short id</source>
        <translation>短 ID</translation>
    </message>
    <message>
        <source>server name</source>
        <translation>服务器名称</translation>
    </message>
    <message>
        <source>TLS fingerprint</source>
        <translation>TLS 指纹</translation>
    </message>
    <message>
        <source>transport security</source>
        <translation>传输安全</translation>
    </message>
    <message>
        <source>id</source>
        <extracomment>The number that stands for a user or a region.</extracomment>
        <translation>ID</translation>
    </message>
    <message>
        <source>role</source>
        <extracomment>A user&apos;s role: user or admin.</extracomment>
        <translation>角色</translation>
    </message>
    <message>
        <source>port</source>
        <extracomment>A server&apos;s port number.</extracomment>
        <translation>端口</translation>
    </message>
    <message>
        <source>flow</source>
        <extracomment>The XTLS flow of a server, a term of the Xray core.</extracomment>
        <translation>流控</translation>
    </message>
    <message>
        <source>network</source>
        <extracomment>The transport of a server (tcp), a term of the Xray core.</extracomment>
        <translation>传输方式</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is empty or not text.</source>
        <extracomment>%1 names a record (&quot;a user&quot;), %2 one of its members (&quot;email address&quot;).</extracomment>
        <translation>账户服务发来的%1中，“%2”为空或不是文本。</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is not a whole number.</source>
        <extracomment>%1 names a record (&quot;a region&quot;), %2 one of its members (&quot;port&quot;).</extracomment>
        <translation>账户服务发来的%1中，“%2”不是整数。</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is not a date and time (%3).</source>
        <extracomment>%1 names a record (&quot;a user&quot;), %2 one of its members (&quot;creation date&quot;); %3 is the text the service sent, in quotation marks.</extracomment>
        <translation>账户服务发来的%1中，“%2”不是有效的日期和时间（%3）。</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is missing.</source>
        <extracomment>%1 names a record (&quot;a region&quot;), %2 one of its members (&quot;server address&quot;).</extracomment>
        <translation>账户服务发来的%1中缺少“%2”。</translation>
    </message>
    <message>
        <source>a region</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>区域数据</translation>
    </message>
    <message>
        <source>VPN access details</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>访问 VPN 所需的信息</translation>
    </message>
    <message>
        <source>VPN access payload is missing a non-empty servers list.</source>
        <translation>VPN 访问数据缺少非空的服务器列表。</translation>
    </message>
    <message>
        <source>a user</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>用户数据</translation>
    </message>
    <message>
        <source>Account session payload is invalid.</source>
        <translation>账户会话数据无效。</translation>
    </message>
    <message>
        <source>a session</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>会话数据</translation>
    </message>
</context>
<context>
    <name>AccountSessionStore</name>
    <message>
        <source>The stored session is not valid base64.</source>
        <translation>已保存的会话不是有效的 base64 数据。</translation>
    </message>
    <message>
        <source>The stored session is not a JSON object.</source>
        <translation>已保存的会话不是 JSON 对象。</translation>
    </message>
    <message>
        <source>Signed out for now. %1 Your saved session is kept, and Tamrel tries again at the next start.</source>
        <extracomment>%1 is why the session&apos;s key cannot be reached now: a sentence.</extracomment>
        <translation>目前已退出登录。%1已保存的会话仍会保留，Tamrel 会在下次启动时再次尝试。</translation>
    </message>
    <message>
        <source>Your stored settings were damaged and have been reset; a copy was kept.</source>
        <translation>已保存的设置已损坏，现已重置；已保留一份副本。</translation>
    </message>
</context>
<context>
    <name>AdminUserRow</name>
    <message>
        <source>Active</source>
        <extracomment>Pill: the account may sign in</extracomment>
        <translation>已启用</translation>
    </message>
    <message>
        <source>Disabled</source>
        <extracomment>Pill: the account may not sign in</extracomment>
        <translation>已禁用</translation>
    </message>
    <message>
        <source>Admin</source>
        <extracomment>Pill: the account&apos;s role is administrator</extracomment>
        <translation>管理员</translation>
    </message>
    <message>
        <source>User</source>
        <extracomment>Pill: the account&apos;s role is ordinary user</extracomment>
        <translation>用户</translation>
    </message>
    <message>
        <source>This account</source>
        <extracomment>Pill: the account is the one signed in here</extracomment>
        <translation>当前账户</translation>
    </message>
</context>
<context>
    <name>AesGcm</name>
    <message>
        <source>The cipher could not be set up.</source>
        <translation>无法初始化加密算法。</translation>
    </message>
    <message>
        <source>The system&apos;s random number generator failed.</source>
        <translation>系统随机数生成器出错。</translation>
    </message>
    <message>
        <source>Encryption failed.</source>
        <translation>加密失败。</translation>
    </message>
    <message>
        <source>The encrypted data failed authentication.</source>
        <translation>加密数据未通过验证。</translation>
    </message>
    <message>
        <source>Decryption failed.</source>
        <translation>解密失败。</translation>
    </message>
</context>
<context>
    <name>AesGcmSessionProtector</name>
    <message>
        <source>The stored session cannot be unprotected.</source>
        <translation>无法解密已保存的会话。</translation>
    </message>
    <message>
        <source>No place to keep the session key is available.</source>
        <translation>没有可用于保存会话密钥的位置。</translation>
    </message>
</context>
<context>
    <name>CoreFailureReason</name>
    <message>
        <source>Xray could not start: %1</source>
        <extracomment>%1 is Xray&apos;s own message, in English, with its full stop.</extracomment>
        <translation>Xray 无法启动：%1</translation>
    </message>
</context>
<context>
    <name>CoreLogFiles</name>
    <message>
        <source>Unable to prepare the local Xray log file %1.</source>
        <translation>无法准备本地 Xray 日志文件 %1。</translation>
    </message>
</context>
<context>
    <name>CryptoLibrary</name>
    <message>
        <source>The encryption library (%1) lacks the function %2. Reinstalling Tamrel puts the right one back.</source>
        <extracomment>%1 is the library&apos;s file; %2 is the name of the function it lacks.</extracomment>
        <translation>加密库（%1）缺少函数 %2。重新安装 Tamrel 即可恢复正确的版本。</translation>
    </message>
    <message>
        <source>The encryption library (OpenSSL&apos;s libcrypto 3) could not be loaded: %1. Reinstalling Tamrel puts it back.</source>
        <extracomment>%1 is the system&apos;s reason, as the end of the sentence.</extracomment>
        <translation>无法加载加密库（OpenSSL 的 libcrypto 3）：%1。重新安装 Tamrel 即可将其恢复。</translation>
    </message>
</context>
<context>
    <name>DesktopBridge</name>
    <message>
        <source>The connection was cancelled.</source>
        <translation>连接已取消。</translation>
    </message>
    <message>
        <source>Xray ended before it opened its local entry %1.</source>
        <translation>Xray 在打开其本地入口 %1 之前就已退出。</translation>
    </message>
    <message>
        <source>Xray did not open its local entry %1 within %2 seconds, so the tunnel was not started. Check that no other program uses that port.</source>
        <translation>Xray 未能在 %2 秒内打开其本地入口 %1，因此隧道未启动。请检查是否有其他程序正在使用该端口。</translation>
    </message>
    <message>
        <source>Xray stopped accepting connections on %1, so Tamrel closed the tunnel and put your own proxy setting back.</source>
        <translation>Xray 已停止在 %1 上接受连接，因此 Tamrel 关闭了隧道，并恢复了您原来的代理设置。</translation>
    </message>
</context>
<context>
    <name>DpapiSessionProtector</name>
    <message>
        <source>The stored session cannot be unprotected.</source>
        <translation>无法解密已保存的会话。</translation>
    </message>
</context>
<context>
    <name>EntryPorts</name>
    <message>
        <source>Port %1 on this computer is already in use by another program, so Xray could not open Tamrel&apos;s local entry. Close that program, or choose another local port in Settings.</source>
        <translation>本机的端口 %1 已被其他程序占用，因此 Xray 无法打开 Tamrel 的本地入口。请关闭该程序，或在“设置”中选择其他本地端口。</translation>
    </message>
    <message>
        <source>Port %1 on this computer is already in use by another program, so Xray could not open Tamrel&apos;s local entry (the system says: %2). Close that program, or choose another local port in Settings.</source>
        <translation>本机的端口 %1 已被其他程序占用，因此 Xray 无法打开 Tamrel 的本地入口（系统提示：%2）。请关闭该程序，或在“设置”中选择其他本地端口。</translation>
    </message>
    <message>
        <source>Port %1 on %2 is already in use by another program, so Xray could not open Tamrel&apos;s local entry. Close that program, or choose another local port in Settings.</source>
        <translation>%2 上的端口 %1 已被其他程序占用，因此 Xray 无法打开 Tamrel 的本地入口。请关闭该程序，或在“设置”中选择其他本地端口。</translation>
    </message>
    <message>
        <source>Port %1 on %2 is already in use by another program, so Xray could not open Tamrel&apos;s local entry (the system says: %3). Close that program, or choose another local port in Settings.</source>
        <translation>%2 上的端口 %1 已被其他程序占用，因此 Xray 无法打开 Tamrel 的本地入口（系统提示：%3）。请关闭该程序，或在“设置”中选择其他本地端口。</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of this computer. Choose another local port in Settings.</source>
        <translation>Xray 无法在本机的端口 %1 上打开 Tamrel 的本地入口。请在“设置”中选择其他本地端口。</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of this computer (the system says: %2). Choose another local port in Settings.</source>
        <translation>Xray 无法在本机的端口 %1 上打开 Tamrel 的本地入口（系统提示：%2）。请在“设置”中选择其他本地端口。</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of %2. Choose another local port in Settings.</source>
        <translation>Xray 无法在 %2 的端口 %1 上打开 Tamrel 的本地入口。请在“设置”中选择其他本地端口。</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of %2 (the system says: %3). Choose another local port in Settings.</source>
        <translation>Xray 无法在 %2 的端口 %1 上打开 Tamrel 的本地入口（系统提示：%3）。请在“设置”中选择其他本地端口。</translation>
    </message>
</context>
<context>
    <name>FormDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>GnomeProxySettings</name>
    <message>
        <source>The GSettings schema %1 is not installed (package gsettings-desktop-schemas).</source>
        <translation>未安装 GSettings 架构 %1（由软件包 gsettings-desktop-schemas 提供）。</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 is missing or of an unexpected type.</source>
        <translation>%2 中的键“%1”不存在或类型不符合预期。</translation>
    </message>
    <message>
        <source>Unable to read GNOME proxy settings. %1</source>
        <translation>无法读取 GNOME 代理设置。%1</translation>
    </message>
    <message>
        <source>Unable to update GNOME proxy settings. %1</source>
        <translation>无法更新 GNOME 代理设置。%1</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 cannot be changed.</source>
        <translation>%2 中的键“%1”无法更改。</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 refused its new value.</source>
        <translation>%2 中的键“%1”拒绝了新值。</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 did not keep its new value.</source>
        <translation>%2 中的键“%1”未能保留新值。</translation>
    </message>
</context>
<context>
    <name>HostWindow</name>
    <message>
        <source>The folder &quot;%1&quot; with the application is missing.</source>
        <translation>存放应用程序的文件夹“%1”不存在。</translation>
    </message>
    <message>
        <source>The application library cannot be loaded: %1.</source>
        <translation>无法加载应用程序库：%1。</translation>
    </message>
    <message>
        <source>The application library &quot;%1&quot; has no entry.</source>
        <translation>应用程序库“%1”缺少入口点。</translation>
    </message>
</context>
<context>
    <name>HttpsExchange</name>
    <message>
        <source>The connection ended without an answer.</source>
        <translation>连接在收到应答之前就已结束。</translation>
    </message>
    <message>
        <source>The server&apos;s reply is larger than %L1 MiB and was refused.</source>
        <translation>服务器的应答超过 %L1 MiB，已被拒绝。</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not valid %1 text.</source>
        <extracomment>%1 names a character set: UTF-8, ISO-8859-1.</extracomment>
        <translation>服务器的应答不是有效的 %1 文本。</translation>
    </message>
</context>
<context>
    <name>Instant</name>
    <message>
        <source>Invalid date-time &quot;%1&quot;.</source>
        <extracomment>%1 is the text that is not a date and time.</extracomment>
        <translation>无效的日期时间“%1”。</translation>
    </message>
</context>
<context>
    <name>JsonText</name>
    <message>
        <source>Invalid JSON: nested more than %L1 levels deep</source>
        <translation>无效的 JSON：嵌套超过 %L1 层</translation>
    </message>
    <message>
        <source>Invalid JSON %1</source>
        <extracomment>%1 is the JSON parser&apos;s own English text: where, and what it found there (&quot;at line 1, column 2: syntax error ...&quot;).</extracomment>
        <translation>无效的 JSON %1</translation>
    </message>
    <message>
        <source>Invalid JSON: %1</source>
        <extracomment>%1 is the JSON parser&apos;s own English text.</extracomment>
        <translation>无效的 JSON：%1</translation>
    </message>
</context>
<context>
    <name>LatencyTexts</name>
    <message>
        <source>%1 ms</source>
        <extracomment>A region&apos;s latency in milliseconds, in its list of regions.</extracomment>
        <translation>%1 ms</translation>
    </message>
</context>
<context>
    <name>LocalPortSettings</name>
    <message>
        <source>Enter a local port from %1 to %2 (Tamrel also uses the port after it).</source>
        <extracomment>%1 and %2 are the lowest and the highest port that can be entered.</extracomment>
        <translation>请输入 %1 到 %2 之间的本地端口（Tamrel 还会使用其后一个端口）。</translation>
    </message>
    <message>
        <source>“%1” is not a port Tamrel can use; enter one from %2 to %3 (Tamrel also uses the port after it).</source>
        <extracomment>%1 is what the user typed; %2 and %3 are the lowest and the highest port that can be entered.</extracomment>
        <translation>“%1”不是 Tamrel 可以使用的端口；请输入 %2 到 %3 之间的端口（Tamrel 还会使用其后一个端口）。</translation>
    </message>
</context>
<context>
    <name>LoginRestore</name>
    <message>
        <source>The program&apos;s path cannot stand in an autostart entry.</source>
        <translation>本程序的路径无法写入自动启动项。</translation>
    </message>
</context>
<context>
    <name>PreferencesStore</name>
    <message>
        <source>The damaged settings file &quot;%1&quot; cannot be moved aside.</source>
        <extracomment>%1 is the settings file&apos;s path.</extracomment>
        <translation>无法移走已损坏的设置文件“%1”。</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the settings file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>无法读取设置文件“%1”：%2。</translation>
    </message>
</context>
<context>
    <name>PrivateFileQt</name>
    <message>
        <source>Could not write &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>无法写入“%1”：%2。</translation>
    </message>
</context>
<context>
    <name>RegionListPopup</name>
    <message>
        <source>Server region</source>
        <translation>服务器区域</translation>
    </message>
</context>
<context>
    <name>RegionSelector</name>
    <message>
        <source>Server region</source>
        <translation>服务器区域</translation>
    </message>
    <message>
        <source>Loading…</source>
        <extracomment>Shown in place of the region while the regions are not known yet</extracomment>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>Switch region</source>
        <translation>切换区域</translation>
    </message>
</context>
<context>
    <name>RegionUsability</name>
    <message>
        <source>it has no server address</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;.</extracomment>
        <translation>没有服务器地址</translation>
    </message>
    <message>
        <source>its server address “%1” holds spaces or control characters</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the address the account service sent.</extracomment>
        <translation>其服务器地址“%1”包含空格或控制字符</translation>
    </message>
    <message>
        <source>its server port %1 is not a valid port</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the port number the account service sent.</extracomment>
        <translation>其服务器端口 %1 不是有效的端口</translation>
    </message>
    <message>
        <source>it names no connection security, and Tamrel can only use REALITY</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;.</extracomment>
        <translation>未指定连接安全方式，而 Tamrel 只能使用 REALITY</translation>
    </message>
    <message>
        <source>its connection security is “%1”, but Tamrel can only use REALITY</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the security the account service named.</extracomment>
        <translation>其连接安全方式为“%1”，但 Tamrel 只能使用 REALITY</translation>
    </message>
    <message>
        <source>The region “%1” cannot be used: %2. Choose another region or ask your provider.</source>
        <extracomment>%1 is the region&apos;s name; %2 is what is wrong with it, a clause (&quot;it has no server address&quot;).</extracomment>
        <translation>无法使用区域“%1”：%2。请选择其他区域，或咨询您的服务提供商。</translation>
    </message>
</context>
<context>
    <name>RemoteWhitelistService</name>
    <message>
        <source>Whitelist endpoint returned invalid JSON.</source>
        <translation>白名单接口返回的 JSON 无效。</translation>
    </message>
    <message>
        <source>The whitelist has not changed.</source>
        <translation>白名单没有变化。</translation>
    </message>
    <message>
        <source>Whitelist fetch timed out after %L1 seconds.</source>
        <translation>获取白名单在 %L1 秒后超时。</translation>
    </message>
    <message>
        <source>Whitelist fetch failed with HTTP %1.</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation>获取白名单失败（HTTP %1）。</translation>
    </message>
</context>
<context>
    <name>SessionKeySources</name>
    <message>
        <source>The keyring (Secret Service) did not answer: %1.</source>
        <extracomment>%1 is the reason the keyring&apos;s library gave, as the end of the sentence.</extracomment>
        <translation>密钥环（Secret Service）没有响应：%1。</translation>
    </message>
    <message>
        <source>The keyring that holds the session key is locked.</source>
        <translation>保存会话密钥的密钥环已锁定。</translation>
    </message>
    <message>
        <source>The Secret Service did not store the key.</source>
        <translation>Secret Service 未能保存该密钥。</translation>
    </message>
    <message>
        <source>The session key file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the key file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>无法读取会话密钥文件“%1”：%2。</translation>
    </message>
</context>
<context>
    <name>SessionSeal</name>
    <message>
        <source>The stored session was sealed under a key that is gone.</source>
        <translation>已保存的会话所用的加密密钥已不存在。</translation>
    </message>
    <message>
        <source>The session seal file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the seal file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>无法读取会话封存文件“%1”：%2。</translation>
    </message>
    <message>
        <source>The stored session is not sealed.</source>
        <translation>已保存的会话未经加密封存。</translation>
    </message>
    <message>
        <source>Could not delete &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>无法删除“%1”：%2。</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>Signed in as admin.</source>
        <translation>已以管理员身份登录。</translation>
    </message>
    <message>
        <source>Signed in as %1.</source>
        <translation>已以 %1 身份登录。</translation>
    </message>
    <message>
        <source>The whitelist could not be loaded: %1.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>无法加载白名单：%1。</translation>
    </message>
    <message>
        <source>, </source>
        <extracomment>Between the names of apps in a list, except before the last: the comma of &quot;A, B and C&quot;.</extracomment>
        <translation>、</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>All the apps but the last (%1), then the last one (%2): &quot;A, B and C&quot;.</extracomment>
        <translation>%1 和 %2</translation>
    </message>
    <message>
        <source>Reopen %1 if it was already open before you connected.</source>
        <extracomment>%1 names one app, or several: &quot;Firefox&quot;, &quot;Firefox and Telegram&quot;.</extracomment>
        <translation>如果 %1 在连接之前就已打开，请将其重新打开。</translation>
    </message>
    <message>
        <source>A VPN route is still active. Sign in to refresh access or disconnect it.</source>
        <translation>VPN 路由仍处于活动状态。请登录以刷新访问权限，或断开连接。</translation>
    </message>
    <message>
        <source>Connected as %1 without a whitelist, so no app is routed through the VPN yet. Disconnect and connect again to retry loading it.</source>
        <translation>已以 %1 身份连接，但没有白名单，因此目前还没有应用通过 VPN 路由。请断开连接后重新连接，以再次尝试加载白名单。</translation>
    </message>
    <message>
        <source>Connected as %1. Tamrel is routing managed apps through the VPN path.</source>
        <translation>已以 %1 身份连接。Tamrel 正在通过 VPN 路径路由受管应用。</translation>
    </message>
    <message>
        <source>Sign in to connect.</source>
        <translation>请登录后连接。</translation>
    </message>
    <message>
        <source>Xray did not stay running.</source>
        <translation>Xray 未能持续运行。</translation>
    </message>
    <message>
        <source>Connected without a whitelist, so no app is routed through the VPN yet. Disconnect and connect again to retry loading it.</source>
        <translation>已连接，但没有白名单，因此目前还没有应用通过 VPN 路由。请断开连接后重新连接，以再次尝试加载白名单。</translation>
    </message>
    <message>
        <source>Connected. Managed apps are routed through VPN.</source>
        <translation>已连接。受管应用正在通过 VPN 路由。</translation>
    </message>
    <message>
        <source>The whitelist could not be updated: %1. Tamrel keeps using the one it has.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>无法更新白名单：%1。Tamrel 将继续使用现有的白名单。</translation>
    </message>
    <message>
        <source>%1 Tamrel tries again when you connect.</source>
        <extracomment>%1 is the sentence that the whitelist could not be loaded, and why.</extracomment>
        <translation>%1Tamrel 会在您连接时再次尝试。</translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>已断开连接。</translation>
    </message>
    <message>
        <source>Disconnect is still in progress.</source>
        <translation>仍在断开连接，尚未完成。</translation>
    </message>
    <message>
        <source>The VPN connection ended on its own: %1. Apps are no longer routed through the VPN.</source>
        <extracomment>%1 is why it ended, as the end of the sentence.</extracomment>
        <translation>VPN 连接意外中断：%1。应用已不再通过 VPN 路由。</translation>
    </message>
    <message>
        <source>The VPN connection ended on its own. Apps are no longer routed through the VPN.</source>
        <translation>VPN 连接意外中断。应用已不再通过 VPN 路由。</translation>
    </message>
    <message>
        <source>Tamrel disconnected</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>Tamrel 已断开连接</translation>
    </message>
    <message>
        <source>Signed out of Tamrel</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>Tamrel 已退出登录</translation>
    </message>
    <message>
        <source>%1. Sign in again to connect.</source>
        <extracomment>%1 is the account service&apos;s reason, which ends the first sentence.</extracomment>
        <translation>%1。请重新登录以连接。</translation>
    </message>
    <message>
        <source>Whitelist not updated</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>白名单未更新</translation>
    </message>
    <message numerus="yes">
        <source>%n regions could not be read and are not shown.</source>
        <translation>
            <numerusform>%n 个区域无法读取，因此未显示。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n users could not be read and are not shown.</source>
        <translation>
            <numerusform>%n 个用户无法读取，因此未显示。</numerusform>
        </translation>
    </message>
    <message>
        <source>Something went wrong.</source>
        <translation>出现错误。</translation>
    </message>
</context>
<context>
    <name>StorageFailureTexts</name>
    <message>
        <source>Signed out, but Tamrel could not remove the saved session, so it may sign you in again at its next start; sign out again then.</source>
        <translation>已退出登录，但 Tamrel 无法删除已保存的会话，因此下次启动时可能会再次自动登录；届时请再次退出登录。</translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could neither save its settings nor delete xray-client.json, so the account&apos;s connection details stay in preferences.json until the next successful save and in xray-client.json until the next connect.</source>
        <translation>已退出登录，但 Tamrel 既无法保存设置，也无法删除 xray-client.json，因此该账户的连接信息会保留在 preferences.json 中直到下次成功保存，并保留在 xray-client.json 中直到下次连接。</translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could not save its settings, so the account&apos;s connection details stay in preferences.json until the next successful save.</source>
        <translation>已退出登录，但 Tamrel 无法保存设置，因此该账户的连接信息会保留在 preferences.json 中，直到下次成功保存。</translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could not delete xray-client.json, so the account&apos;s connection details stay in it until the next connect.</source>
        <translation>已退出登录，但 Tamrel 无法删除 xray-client.json，因此该账户的连接信息会保留在该文件中，直到下次连接。</translation>
    </message>
    <message>
        <source>Tamrel could not save the session, so it signed out again at the service. %1</source>
        <extracomment>%1 is why the session could not be saved: a sentence or two.</extracomment>
        <translation>Tamrel 无法保存会话，因此已在服务端再次退出登录。%1</translation>
    </message>
    <message>
        <source>Tamrel could not save the switch to %1, so the region stays %2. %3</source>
        <extracomment>%1 and %2 are regions&apos; names in quotation marks; %3 is why the switch could not be saved.</extracomment>
        <translation>Tamrel 无法保存切换至%1的操作，因此区域仍为%2。%3</translation>
    </message>
</context>
<context>
    <name>SystemErrorText</name>
    <message>
        <source>System error %1.</source>
        <translation>系统错误 %1。</translation>
    </message>
</context>
<context>
    <name>SystemProxy</name>
    <message>
        <source>Unable to persist %1 proxy settings.</source>
        <extracomment>%1 is the system whose setting it is: GNOME or Windows.</extracomment>
        <translation>无法将 %1 代理设置保存到磁盘。</translation>
    </message>
    <message>
        <source>Unable to read persisted %1 proxy settings.</source>
        <extracomment>%1 is the system whose setting it is: GNOME or Windows.</extracomment>
        <translation>无法读取已保存到磁盘的 %1 代理设置。</translation>
    </message>
    <message>
        <source>Unable to remove persisted %1 proxy settings.</source>
        <extracomment>%1 is the system whose setting it is: GNOME or Windows.</extracomment>
        <translation>无法删除已保存到磁盘的 %1 代理设置。</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Server region</source>
        <extracomment>Tray submenu listing the regions</extracomment>
        <translation>服务器区域</translation>
    </message>
    <message>
        <source>All regions…</source>
        <extracomment>Tray menu entry: opens the window&apos;s full region list</extracomment>
        <translation>所有区域…</translation>
    </message>
    <message>
        <source>Show Tamrel</source>
        <translation>显示 Tamrel</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Tray menu entry: ends the program</extracomment>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>TrayView</name>
    <message>
        <source>%1 · %2</source>
        <extracomment>Tray menu entry of a region: its name, then its note (such as its round-trip time)</extracomment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>Checking the VPN server (%1)…</source>
        <translation>正在检查 VPN 服务器（%1）…</translation>
    </message>
    <message>
        <source>Checking the VPN server…</source>
        <translation>正在检查 VPN 服务器…</translation>
    </message>
    <message>
        <source>Connecting (%1)…</source>
        <translation>正在连接（%1）…</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>正在连接…</translation>
    </message>
    <message>
        <source>Disconnecting…</source>
        <translation>正在断开连接…</translation>
    </message>
    <message>
        <source>Connected (%1)</source>
        <translation>已连接（%1）</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Connected (%1), but the VPN server did not answer</source>
        <translation>已连接（%1），但 VPN 服务器没有响应</translation>
    </message>
    <message>
        <source>Connected, but the VPN server did not answer</source>
        <translation>已连接，但 VPN 服务器没有响应</translation>
    </message>
    <message>
        <source>Disconnected: %1</source>
        <translation>已断开连接：%1</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>已断开连接</translation>
    </message>
    <message>
        <source>Tamrel — %1</source>
        <extracomment>Tray icon tool tip: the product&apos;s name, then the tunnel&apos;s state</extracomment>
        <translation>Tamrel — %1</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <extracomment>Tray menu entry: stops the tunnel</extracomment>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Cancel connecting</source>
        <extracomment>Tray menu entry: gives up a start the host is still waiting for</extracomment>
        <translation>取消连接</translation>
    </message>
    <message>
        <source>Connect</source>
        <extracomment>Tray menu entry: starts the tunnel</extracomment>
        <translation>连接</translation>
    </message>
</context>
<context>
    <name>TunnelCheckTexts</name>
    <message>
        <source>no reason was given</source>
        <extracomment>Stands for a reason, as the end of a sentence, when none was given.</extracomment>
        <translation>未提供原因</translation>
    </message>
    <message>
        <source>Checking the VPN server...</source>
        <translation>正在检查 VPN 服务器…</translation>
    </message>
    <message>
        <source>Connected, but the VPN server did not answer: %1. Check your network, or disconnect and connect again, perhaps through another region.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>已连接，但 VPN 服务器没有响应：%1。请检查网络，或断开连接后重新连接，也可以换一个区域。</translation>
    </message>
    <message>
        <source>VPN server answered in %L1 ms</source>
        <translation>VPN 服务器已响应，用时 %L1 ms</translation>
    </message>
    <message>
        <source>VPN server not answering</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>VPN 服务器无响应</translation>
    </message>
    <message>
        <source>Tamrel is connected, but the VPN server did not answer: %1. Apps routed through the VPN may not load. Check your network, or disconnect and connect again, perhaps through another region.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>Tamrel 已连接，但 VPN 服务器没有响应：%1。通过 VPN 路由的应用可能无法加载。请检查网络，或断开连接后重新连接，也可以换一个区域。</translation>
    </message>
</context>
<context>
    <name>TunnelProbe</name>
    <message>
        <source>nothing came back within 1 second</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence.</extracomment>
        <translation>1 秒内未收到任何回应</translation>
    </message>
    <message>
        <source>nothing came back within %1 seconds</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence; %1 is a number of seconds, perhaps with a fraction (0.6, 2.5).</extracomment>
        <translation>%1 秒内未收到任何回应</translation>
    </message>
    <message>
        <source>the request failed</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence, when the HTTP client gave no reason.</extracomment>
        <translation>请求失败</translation>
    </message>
</context>
<context>
    <name>VpnWorkbenchState</name>
    <message>
        <source>No VPN regions are available for this account.</source>
        <translation>此账户没有可用的 VPN 区域。</translation>
    </message>
</context>
<context>
    <name>WhitelistAcceptance</name>
    <message>
        <source>The service sent a whitelist in a format this version of Tamrel does not read (envelope schema version %1).</source>
        <extracomment>%1 is the number of the format the service sent.</extracomment>
        <translation>服务发来的白名单采用了此版本 Tamrel 无法读取的格式（封装结构版本 %1）。</translation>
    </message>
    <message>
        <source>The service sent a whitelist in a format this version of Tamrel does not read (payload schema version %1).</source>
        <extracomment>%1 is the number of the format the service sent.</extracomment>
        <translation>服务发来的白名单采用了此版本 Tamrel 无法读取的格式（内容结构版本 %1）。</translation>
    </message>
    <message>
        <source>The service offered an older whitelist than the one in use.</source>
        <translation>服务提供的白名单比当前使用的更旧。</translation>
    </message>
    <message>
        <source>The service offered another whitelist of the same date as the one in use.</source>
        <translation>服务提供了另一份与当前白名单日期相同的白名单。</translation>
    </message>
</context>
<context>
    <name>WhitelistCrypto</name>
    <message>
        <source>The whitelist envelope&apos;s %1 is not valid base64.</source>
        <extracomment>%1 is the name of a member of the whitelist&apos;s JSON envelope (ciphertext, nonce, tag).</extracomment>
        <translation>白名单封装中的 %1 不是有效的 base64 数据。</translation>
    </message>
    <message>
        <source>Invalid whitelist envelope JSON.</source>
        <translation>白名单封装的 JSON 无效。</translation>
    </message>
    <message>
        <source>Whitelist shared key must be exactly 32 bytes after base64 decode.</source>
        <translation>白名单共享密钥经 base64 解码后必须恰好为 32 字节。</translation>
    </message>
    <message>
        <source>Unsupported whitelist algorithm: %1</source>
        <extracomment>%1 is the name of the encryption the service named.</extracomment>
        <translation>不支持的白名单算法：%1</translation>
    </message>
    <message>
        <source>The encrypted data failed authentication.</source>
        <translation>加密数据未通过验证。</translation>
    </message>
    <message>
        <source>Whitelist payload hash mismatch.</source>
        <translation>白名单内容的哈希值不匹配。</translation>
    </message>
    <message>
        <source>The whitelist payload is not valid UTF-8 text.</source>
        <translation>白名单内容不是有效的 UTF-8 文本。</translation>
    </message>
    <message>
        <source>Whitelist payload is not valid JSON.</source>
        <translation>白名单内容不是有效的 JSON。</translation>
    </message>
</context>
<context>
    <name>WhitelistModels</name>
    <message>
        <source>Invalid whitelist payload JSON.</source>
        <translation>白名单内容的 JSON 无效。</translation>
    </message>
    <message>
        <source>Unsupported whitelist rule type: %1</source>
        <extracomment>%1 is the type of rule the service named.</extracomment>
        <translation>不支持的白名单规则类型：%1</translation>
    </message>
    <message>
        <source>A whitelist rule is not a JSON object.</source>
        <translation>有一条白名单规则不是 JSON 对象。</translation>
    </message>
    <message>
        <source>Invalid whitelist rule JSON.</source>
        <translation>白名单规则的 JSON 无效。</translation>
    </message>
</context>
<context>
    <name>WinInetProxySettings</name>
    <message>
        <source>Unable to read Windows proxy settings. %1</source>
        <translation>无法读取 Windows 代理设置。%1</translation>
    </message>
    <message>
        <source>Unable to update Windows proxy settings. %1</source>
        <translation>无法更新 Windows 代理设置。%1</translation>
    </message>
</context>
<context>
    <name>WindowsErrorText</name>
    <message>
        <source>Windows error %1.</source>
        <translation>Windows 错误 %1。</translation>
    </message>
</context>
<context>
    <name>WorkbenchState</name>
    <message>
        <source>Loading local session...</source>
        <translation>正在加载本地会话…</translation>
    </message>
</context>
<context>
    <name>XrayDesktopApi</name>
    <message>
        <source>The tunnel status member &quot;%1&quot; is not a text.</source>
        <extracomment>%1 is the name of a member of the status, as the program sent it.</extracomment>
        <translation>隧道状态中的字段“%1”不是文本。</translation>
    </message>
    <message>
        <source>The Tamrel program answered the Xray check without a description of the program.</source>
        <translation>Tamrel 程序对 Xray 检查的应答中缺少程序信息。</translation>
    </message>
    <message>
        <source>The Xray check member &quot;%1&quot; is not a text.</source>
        <extracomment>%1 is the name of a member of the answer, as the program sent it.</extracomment>
        <translation>Xray 检查应答中的字段“%1”不是文本。</translation>
    </message>
    <message>
        <source>The Tamrel program answered the Xray check without &quot;%1&quot;.</source>
        <extracomment>%1 is the name of a member of the answer, as the program would send it.</extracomment>
        <translation>Tamrel 程序对 Xray 检查的应答中缺少“%1”。</translation>
    </message>
    <message>
        <source>The Tamrel program does not offer &quot;%1&quot;; reinstall Tamrel.</source>
        <extracomment>%1 is the name of what the program was asked to do.</extracomment>
        <translation>Tamrel 程序不提供“%1”功能；请重新安装 Tamrel。</translation>
    </message>
    <message>
        <source>The tunnel status member &quot;restartRecommendedAppNames&quot; is not a list.</source>
        <translation>隧道状态中的字段“restartRecommendedAppNames”不是列表。</translation>
    </message>
    <message>
        <source>The Tamrel program answered &quot;%1&quot; without a status.</source>
        <extracomment>%1 is the name of what the program was asked to do.</extracomment>
        <translation>Tamrel 程序对“%1”的应答中没有状态。</translation>
    </message>
    <message>
        <source>Could not delete &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>无法删除“%1”：%2。</translation>
    </message>
</context>
<context>
    <name>XrayLocator</name>
    <message>
        <source>Xray runtime not found: %1. Rebuild the app bundle or set a manual Xray path in setup.</source>
        <translation>未找到 Xray 程序：%1。请重新构建应用程序包，或在设置中手动指定 Xray 程序的路径。</translation>
    </message>
</context>
<context>
    <name>XrayProcess</name>
    <message>
        <source>Unable to launch Xray. %1</source>
        <translation>无法启动 Xray。%1</translation>
    </message>
    <message>
        <source>Unable to prepare the local Xray process. %1</source>
        <translation>无法准备本地 Xray 进程。%1</translation>
    </message>
    <message>
        <source>Missing Xray launch arguments.</source>
        <translation>缺少 Xray 启动参数。</translation>
    </message>
    <message>
        <source>Xray exited immediately.</source>
        <translation>Xray 启动后立即退出。</translation>
    </message>
    <message>
        <source>Unable to write the local Xray config file.</source>
        <translation>无法写入本地 Xray 配置文件。</translation>
    </message>
    <message>
        <source>Unable to monitor the local Xray process. %1</source>
        <translation>无法监视本地 Xray 进程。%1</translation>
    </message>
    <message>
        <source>Xray exited with status %1.</source>
        <translation>Xray 已退出，状态码为 %1。</translation>
    </message>
</context>
<context>
    <name>XrayVersion</name>
    <message>
        <source>%1 does not look like Xray: it did not answer &quot;version&quot; within %2 seconds.</source>
        <extracomment>&quot;version&quot; is the command Xray was asked; it stays as it is.</extracomment>
        <translation>%1 似乎不是 Xray：它未在 %2 秒内响应“version”命令。</translation>
    </message>
    <message>
        <source>%1 does not look like Xray: it did not answer &quot;version&quot; with an Xray version.</source>
        <extracomment>&quot;version&quot; is the command Xray was asked; it stays as it is.</extracomment>
        <translation>%1 似乎不是 Xray：它对“version”命令的应答中没有 Xray 版本号。</translation>
    </message>
    <message>
        <source>This Xray is version %1; Tamrel needs Xray %2 or newer.</source>
        <translation>此 Xray 的版本为 %1；Tamrel 需要 Xray %2 或更高版本。</translation>
    </message>
</context>
<context>
    <name>tamrel::ConnectAtStartSetting</name>
    <message>
        <source>Tamrel could not store this setting, so nothing changed. %1</source>
        <extracomment>%1 is why the setting could not be stored: a sentence or two.</extracomment>
        <translation>Tamrel 无法保存此设置，因此未做任何更改。%1</translation>
    </message>
</context>
<context>
    <name>tamrel::LocalPortSettings</name>
    <message>
        <source>Tamrel could not store the port, so nothing changed. %1</source>
        <extracomment>%1 is why the port could not be stored: a sentence or two.</extracomment>
        <translation>Tamrel 无法保存该端口，因此未做任何更改。%1</translation>
    </message>
</context>
<context>
    <name>tamrel::StartWithSessionSettings</name>
    <message>
        <source>Tamrel could not set itself to start when you log in: %1</source>
        <extracomment>%1 is the system&apos;s reason, a sentence.</extracomment>
        <translation>Tamrel 无法将自身设置为登录系统时启动：%1</translation>
    </message>
    <message>
        <source>Tamrel could not stop starting when you log in: %1</source>
        <translation>Tamrel 无法取消登录系统时启动：%1</translation>
    </message>
</context>
<context>
    <name>tamrel::VpnWorkbenchState</name>
    <message>
        <source>The stored settings are still loading; try again in a moment.</source>
        <translation>已保存的设置仍在加载中，请稍后再试。</translation>
    </message>
    <message>
        <source>Email and password are required.</source>
        <translation>必须填写电子邮件地址和密码。</translation>
    </message>
    <message>
        <source>Admin tools are ready.</source>
        <translation>管理工具已就绪。</translation>
    </message>
    <message>
        <source>Account ready. Connect when you want to start routing.</source>
        <translation>账户已就绪。需要开始路由时请连接。</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>正在登录…</translation>
    </message>
    <message>
        <source>Signed out.</source>
        <translation>已退出登录。</translation>
    </message>
    <message>
        <source>Signing out...</source>
        <translation>正在退出登录…</translation>
    </message>
    <message>
        <source>Password updated.</source>
        <translation>密码已更新。</translation>
    </message>
    <message>
        <source>Updating password...</source>
        <translation>正在更新密码…</translation>
    </message>
    <message>
        <source>Sign in before connecting.</source>
        <translation>请先登录再连接。</translation>
    </message>
    <message>
        <source>No VPN regions are available for this account.</source>
        <translation>此账户没有可用的 VPN 区域。</translation>
    </message>
    <message>
        <source>Loading the whitelist...</source>
        <translation>正在加载白名单…</translation>
    </message>
    <message>
        <source>Preparing VPN via %1...</source>
        <extracomment>%1 is the name of the region the VPN connection goes through.</extracomment>
        <translation>正在通过 %1 准备 VPN…</translation>
    </message>
    <message>
        <source>Starting Xray...</source>
        <translation>正在启动 Xray…</translation>
    </message>
    <message>
        <source>Refreshing VPN access...</source>
        <translation>正在刷新 VPN 访问权限…</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <extracomment>The status line while the VPN connection is being stopped.</extracomment>
        <translation>正在停止…</translation>
    </message>
    <message>
        <source>User created.</source>
        <translation>用户已创建。</translation>
    </message>
    <message>
        <source>Creating user...</source>
        <translation>正在创建用户…</translation>
    </message>
    <message>
        <source>Disabling %1...</source>
        <extracomment>%1 is the e-mail address of the account being disabled.</extracomment>
        <translation>正在禁用 %1…</translation>
    </message>
    <message>
        <source>Enabling %1...</source>
        <extracomment>%1 is the e-mail address of the account being enabled.</extracomment>
        <translation>正在启用 %1…</translation>
    </message>
    <message>
        <source>%1 disabled.</source>
        <extracomment>%1 is the e-mail address of the account just disabled.</extracomment>
        <translation>已禁用 %1。</translation>
    </message>
    <message>
        <source>%1 enabled.</source>
        <extracomment>%1 is the e-mail address of the account just enabled.</extracomment>
        <translation>已启用 %1。</translation>
    </message>
    <message>
        <source>Password reset for %1.</source>
        <translation>已重置 %1 的密码。</translation>
    </message>
    <message>
        <source>Resetting password for %1...</source>
        <translation>正在重置 %1 的密码…</translation>
    </message>
</context>
<context>
    <name>tamrel::XrayProgramSettings</name>
    <message>
        <source>The chosen file is not used. %1</source>
        <extracomment>%1 is why the chosen file cannot be the Xray program: a sentence or two.</extracomment>
        <translation>未使用所选文件。%1</translation>
    </message>
    <message>
        <source>Tamrel could not store the choice, so nothing changed.</source>
        <translation>Tamrel 无法保存所做的选择，因此未做任何更改。</translation>
    </message>
    <message>
        <source>Tamrel could not store the change, so nothing changed.</source>
        <translation>Tamrel 无法保存该更改，因此未做任何更改。</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminPasswordResetDialog</name>
    <message>
        <source>Reset password for %1</source>
        <translation>重置 %1 的密码</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Reset</source>
        <extracomment>Button: sets the account&apos;s new password</extracomment>
        <translation>重置</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUserRow</name>
    <message>
        <source>Reset password</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <source>Disable</source>
        <extracomment>Button: stops the account from signing in</extracomment>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Created %1</source>
        <extracomment>The account&apos;s creation date</extracomment>
        <translation>创建于 %1</translation>
    </message>
    <message>
        <source>Status</source>
        <extracomment>Fact label: whether the account is active</extracomment>
        <translation>状态</translation>
    </message>
    <message>
        <source>Role</source>
        <extracomment>Fact label: administrator or user</extracomment>
        <translation>角色</translation>
    </message>
    <message>
        <source>Created</source>
        <extracomment>Fact label: the account&apos;s creation date</extracomment>
        <translation>创建时间</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>Accessible name of a fact: its label, then its value</extracomment>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Enable</source>
        <extracomment>Button: lets the account sign in again</extracomment>
        <translation>启用</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUsersCard</name>
    <message>
        <source>Create user</source>
        <translation>创建用户</translation>
    </message>
    <message>
        <source>Filter by email</source>
        <translation>按电子邮件筛选</translation>
    </message>
    <message>
        <source>Filter users by email</source>
        <translation>按电子邮件地址筛选用户</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>No users loaded yet.</source>
        <translation>尚未加载任何用户。</translation>
    </message>
    <message>
        <source>No account matches “%1”.</source>
        <translation>没有与“%1”匹配的账户。</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUsersPage</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Manage users</source>
        <translation>管理用户</translation>
    </message>
    <message>
        <source>Refreshing</source>
        <translation>正在刷新</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::ConnectAtStartRow</name>
    <message>
        <source>Connect at start</source>
        <translation>启动时连接</translation>
    </message>
    <message>
        <source>When Tamrel starts signed in, it connects to the region you used last. If that connect fails, Tamrel waits for you.</source>
        <translation>如果 Tamrel 启动时已处于登录状态，它会连接到您上次使用的区域。如果连接失败，Tamrel 会等待您操作。</translation>
    </message>
    <message>
        <source>Connect when Tamrel starts</source>
        <translation>Tamrel 启动时自动连接</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::CreateUserDialog</name>
    <message>
        <source>Create user</source>
        <translation>创建用户</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>电子邮件地址</translation>
    </message>
    <message>
        <source>Temporary password</source>
        <translation>临时密码</translation>
    </message>
    <message>
        <source>User</source>
        <extracomment>Role of a new account: an ordinary user</extracomment>
        <translation>用户</translation>
    </message>
    <message>
        <source>Admin</source>
        <extracomment>Role of a new account: an administrator</extracomment>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>Create</source>
        <extracomment>Button: creates the account</extracomment>
        <translation>创建</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::DiagnosticsDialog</name>
    <message>
        <source>Diagnostics</source>
        <translation>诊断</translation>
    </message>
    <message>
        <source>Hide my e-mail</source>
        <translation>隐藏我的电子邮件地址</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Save report…</source>
        <translation>保存报告…</translation>
    </message>
    <message>
        <source>Copy report</source>
        <translation>复制报告</translation>
    </message>
    <message>
        <source>Diagnostics report</source>
        <translation>诊断报告</translation>
    </message>
    <message>
        <source>Asking Tamrel&apos;s host for the core&apos;s logs...</source>
        <translation>正在向 Tamrel 后台程序获取内核日志…</translation>
    </message>
    <message>
        <source>Saving the report...</source>
        <translation>正在保存报告…</translation>
    </message>
    <message>
        <source>The report was not saved. %1</source>
        <translation>报告未保存。%1</translation>
    </message>
    <message>
        <source>Report saved to %1.</source>
        <translation>报告已保存到 %1。</translation>
    </message>
    <message>
        <source>Report copied.</source>
        <translation>报告已复制。</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::DiagnosticsRow</name>
    <message>
        <source>Diagnostics</source>
        <translation>诊断</translation>
    </message>
    <message>
        <source>What to send along when Tamrel misbehaves: its version, the core, the tunnel and the core&apos;s last log lines, without your password or keys.</source>
        <translation>Tamrel 运行异常时可附上的信息：版本、内核、隧道以及内核最近的日志，不含您的密码或密钥。</translation>
    </message>
    <message>
        <source>Show diagnostics…</source>
        <translation>显示诊断信息…</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::InWindowFileDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>文件名</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageRow</name>
    <message>
        <source>System</source>
        <extracomment>The language choice that follows the system&apos;s language</extracomment>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>The language of Tamrel&apos;s window, tray and notices. System follows the language your system is set to.</source>
        <translation>Tamrel 窗口、托盘和通知所用的语言。“跟随系统”将使用系统设置的语言。</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageSetting</name>
    <message>
        <source>Tamrel could not store the language for its next start: %1</source>
        <translation>Tamrel 无法保存下次启动时使用的语言：%1</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LocalPortRow</name>
    <message>
        <source>Local port</source>
        <translation>本地端口</translation>
    </message>
    <message>
        <source>Where the apps Tamrel routes reach the tunnel on this computer; Tamrel also uses the next port. Change it when another program needs this one.</source>
        <translation>Tamrel 所路由的应用在本机通过此端口接入隧道；Tamrel 还会使用下一个端口。如果其他程序需要使用此端口，请更改。</translation>
    </message>
    <message>
        <source>Port</source>
        <extracomment>Field label: the local port number</extracomment>
        <translation>端口</translation>
    </message>
    <message>
        <source>Apply</source>
        <extracomment>Button: stores the typed port</extracomment>
        <translation>应用</translation>
    </message>
    <message>
        <source>A change here takes effect at the next connect.</source>
        <translation>此处的更改将在下次连接时生效。</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::PasswordChangeDialog</name>
    <message>
        <source>Change password</source>
        <translation>更改密码</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>当前密码</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Update</source>
        <extracomment>Button: changes the password</extracomment>
        <translation>更新</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::ProgressSpinner</name>
    <message>
        <source>Working</source>
        <extracomment>Accessible name of a busy indicator</extracomment>
        <translation>正在处理</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::RegionListModel</name>
    <message>
        <source>%1, %2</source>
        <extracomment>Accessible text of a region: its name, then its round-trip time</extracomment>
        <translation>%1，%2</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SaveReportDialog</name>
    <message>
        <source>Save the diagnostics report</source>
        <translation>保存诊断报告</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Button: saves the report under the chosen name</extracomment>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SettingsPanel</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SignedInCard</name>
    <message>
        <source>Connect</source>
        <extracomment>Button: starts the tunnel</extracomment>
        <translation>连接</translation>
    </message>
    <message>
        <source>Password</source>
        <extracomment>Button: opens the change of the account&apos;s password</extracomment>
        <translation>密码</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Manage users</source>
        <translation>管理用户</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <extracomment>Button: stops the tunnel</extracomment>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Cancel connecting</source>
        <extracomment>Button: gives up a start the host is still waiting for</extracomment>
        <translation>取消连接</translation>
    </message>
    <message>
        <source>Xray %1</source>
        <extracomment>The version of the Xray core in use</extracomment>
        <translation>Xray %1</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SignedOutCard</name>
    <message>
        <source>Sign in</source>
        <extracomment>Title of the sign-in card
----------
Button: signs in with the e-mail and password</extracomment>
        <translation>登录</translation>
    </message>
    <message>
        <source>Use your Orvaldmoor account to unlock the managed route.</source>
        <translation>使用您的 Orvaldmoor 账户登录，以启用受管路由。</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>电子邮件地址</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Disconnect local route</source>
        <translation>断开本地路由</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::StartWithSessionRow</name>
    <message>
        <source>Start with your session</source>
        <translation>随系统登录启动</translation>
    </message>
    <message>
        <source>Tamrel starts in the tray when you log in to this computer, or shows its window where there is no tray.</source>
        <translation>登录此计算机时，Tamrel 会在托盘中启动；如果没有托盘，则显示其窗口。</translation>
    </message>
    <message>
        <source>Start Tamrel when I log in</source>
        <translation>登录系统时启动 Tamrel</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SystemTray</name>
    <message>
        <source>Connect</source>
        <extracomment>Tray menu entry: starts the tunnel</extracomment>
        <translation>连接</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::WindowChromeBar</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Sign in</source>
        <extracomment>Shown in place of the account&apos;s e-mail while no one is signed in</extracomment>
        <translation>未登录</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::XrayProgramDialog</name>
    <message>
        <source>Choose the Xray program</source>
        <translation>选择 Xray 程序</translation>
    </message>
    <message>
        <source>Choose</source>
        <extracomment>Button: takes the selected file as the Xray program</extracomment>
        <translation>选择</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::XrayProgramRow</name>
    <message>
        <source>Xray program</source>
        <translation>Xray 程序</translation>
    </message>
    <message>
        <source>The Xray core that carries the tunnel. Tamrel runs the copy it ships with unless you choose another.</source>
        <translation>承载隧道的 Xray 内核。除非您另行选择，Tamrel 会运行其自带的版本。</translation>
    </message>
    <message>
        <source>Choose…</source>
        <extracomment>Button: picks another Xray program file</extracomment>
        <translation>选择…</translation>
    </message>
    <message>
        <source>Use the bundled copy</source>
        <translation>使用自带版本</translation>
    </message>
    <message>
        <source>Checking the Xray program...</source>
        <translation>正在检查 Xray 程序…</translation>
    </message>
    <message>
        <source>Version %1, chosen here.</source>
        <translation>版本 %1，在此处选定。</translation>
    </message>
    <message>
        <source>Version %1, found by Tamrel: the bundled copy, else the search path.</source>
        <translation>版本 %1，由 Tamrel 自动查找：优先使用自带版本，否则从搜索路径中查找。</translation>
    </message>
    <message>
        <source>No usable Xray program was found.</source>
        <translation>未找到可用的 Xray 程序。</translation>
    </message>
    <message>
        <source>A change here takes effect at the next connect.</source>
        <translation>此处的更改将在下次连接时生效。</translation>
    </message>
</context>
</TS>
