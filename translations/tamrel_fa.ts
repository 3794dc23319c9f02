<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>AccountApi</name>
    <message>
        <source>The server returned an invalid user payload.</source>
        <translation>سرور داده‌های کاربری نامعتبری برگرداند.</translation>
    </message>
    <message>
        <source>The account service sent an answer Tamrel does not understand (HTTP %1).</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation>سرویس حساب کاربری پاسخی فرستاد که Tamrel آن را نمی‌فهمد (HTTP %1).</translation>
    </message>
    <message>
        <source>The request timed out after %L1 seconds.</source>
        <translation>مهلت درخواست پس از %L1 ثانیه به پایان رسید.</translation>
    </message>
    <message>
        <source>The server returned invalid JSON.</source>
        <translation>سرور JSON نامعتبری برگرداند.</translation>
    </message>
    <message>
        <source>The server returned HTTP %1.</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation>سرور با HTTP %1 پاسخ داد.</translation>
    </message>
    <message>
        <source>User payload is invalid.</source>
        <translation>داده‌های کاربر نامعتبر است.</translation>
    </message>
    <message>
        <source>regions payload is not a list</source>
        <translation>داده‌های مناطق به شکل فهرست نیست</translation>
    </message>
    <message>
        <source>The server returned an invalid user list.</source>
        <translation>سرور فهرست کاربران نامعتبری برگرداند.</translation>
    </message>
</context>
<context>
    <name>AccountSession</name>
    <message>
        <source>sign-in token</source>
        <translation>توکن ورود</translation>
    </message>
    <message>
        <source>expiry date</source>
        <translation>تاریخ انقضا</translation>
    </message>
    <message>
        <source>email address</source>
        <translation>نشانی ایمیل</translation>
    </message>
    <message>
        <source>creation date</source>
        <translation>تاریخ ایجاد</translation>
    </message>
    <message>
        <source>client id</source>
        <translation>شناسه کلاینت</translation>
    </message>
    <message>
        <source>name</source>
        <extracomment>A region&apos;s name.</extracomment>
        <translation>نام</translation>
    </message>
    <message>
        <source>server address</source>
        <translation>نشانی سرور</translation>
    </message>
    <message>
        <source>server key</source>
        <extracomment>The key of a REALITY server.</extracomment>
        <translation>کلید سرور</translation>
    </message>
    <message>
        <source>short id</source>
        <translation>شناسه کوتاه</translation>
    </message>
    <message>
        <source>server name</source>
        <translation>نام سرور</translation>
    </message>
    <message>
        <source>TLS fingerprint</source>
        <translation>اثر انگشت TLS</translation>
    </message>
    <message>
        <source>transport security</source>
        <translation>امنیت انتقال</translation>
    </message>
    <message>
        <source>id</source>
        <extracomment>The number that stands for a user or a region.</extracomment>
        <translation>شناسه</translation>
    </message>
    <message>
        <source>role</source>
        <extracomment>A user&apos;s role: user or admin.</extracomment>
        <translation>نقش</translation>
    </message>
    <message>
        <source>port</source>
        <extracomment>A server&apos;s port number.</extracomment>
        <translation>پورت</translation>
    </message>
    <message>
        <source>flow</source>
        <extracomment>The XTLS flow of a server, a term of the Xray core.</extracomment>
        <translation>جریان (flow)</translation>
    </message>
    <message>
        <source>network</source>
        <extracomment>The transport of a server (tcp), a term of the Xray core.</extracomment>
        <translation>شبکه</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is empty or not text.</source>
        <extracomment>%1 names a record (&quot;a user&quot;), %2 one of its members (&quot;email address&quot;).</extracomment>
        <translation>سرویس حساب کاربری %1 فرستاد که %2 آن خالی است یا متن نیست.</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is not a whole number.</source>
        <extracomment>%1 names a record (&quot;a region&quot;), %2 one of its members (&quot;port&quot;).</extracomment>
        <translation>سرویس حساب کاربری %1 فرستاد که %2 آن عدد صحیح نیست.</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is not a date and time (%3).</source>
        <extracomment>%1 names a record (&quot;a user&quot;), %2 one of its members (&quot;creation date&quot;); %3 is the text the service sent, in quotation marks.</extracomment>
        <translation>سرویس حساب کاربری %1 فرستاد که %2 آن تاریخ و زمان معتبری نیست (%3).</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is missing.</source>
        <extracomment>%1 names a record (&quot;a region&quot;), %2 one of its members (&quot;server address&quot;).</extracomment>
        <translation>سرویس حساب کاربری %1 فرستاد که %2 آن وجود ندارد.</translation>
    </message>
    <message>
        <source>a region</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>یک منطقه</translation>
    </message>
    <message>
        <source>VPN access details</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>جزئیات دسترسی VPN</translation>
    </message>
    <message>
        <source>VPN access payload is missing a non-empty servers list.</source>
        <translation>در داده‌های دسترسی VPN فهرست سرورها وجود ندارد یا خالی است.</translation>
    </message>
    <message>
        <source>a user</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>یک کاربر</translation>
    </message>
    <message>
        <source>Account session payload is invalid.</source>
        <translation>داده‌های نشست حساب کاربری نامعتبر است.</translation>
    </message>
    <message>
        <source>a session</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>یک نشست</translation>
    </message>
</context>
<context>
    <name>AccountSessionStore</name>
    <message>
        <source>The stored session is not valid base64.</source>
        <translation>نشست ذخیره‌شده base64 معتبری نیست.</translation>
    </message>
    <message>
        <source>The stored session is not a JSON object.</source>
        <translation>نشست ذخیره‌شده یک شیء JSON نیست.</translation>
    </message>
    <message>
        <source>Signed out for now. %1 Your saved session is kept, and Tamrel tries again at the next start.</source>
        <extracomment>%1 is why the session&apos;s key cannot be reached now: a sentence.</extracomment>
        <translation>فعلاً از حساب خارج شدید. %1 نشست ذخیره‌شده شما نگه داشته می‌شود و Tamrel در اجرای بعدی دوباره تلاش می‌کند.</translation>
    </message>
    <message>
        <source>Your stored settings were damaged and have been reset; a copy was kept.</source>
        <translation>تنظیمات ذخیره‌شده شما آسیب دیده بود و بازنشانی شد؛ یک نسخه از آن نگه داشته شد.</translation>
    </message>
</context>
<context>
    <name>AdminUserRow</name>
    <message>
        <source>Active</source>
        <extracomment>Pill: the account may sign in</extracomment>
        <translation>فعال</translation>
    </message>
    <message>
        <source>Disabled</source>
        <extracomment>Pill: the account may not sign in</extracomment>
        <translation>غیرفعال</translation>
    </message>
    <message>
        <source>Admin</source>
        <extracomment>Pill: the account&apos;s role is administrator</extracomment>
        <translation>مدیر</translation>
    </message>
    <message>
        <source>User</source>
        <extracomment>Pill: the account&apos;s role is ordinary user</extracomment>
        <translation>کاربر</translation>
    </message>
    <message>
        <source>This account</source>
        <extracomment>Pill: the account is the one signed in here</extracomment>
        <translation>این حساب</translation>
    </message>
</context>
<context>
    <name>AesGcm</name>
    <message>
        <source>The cipher could not be set up.</source>
        <translation>الگوریتم رمزنگاری راه‌اندازی نشد.</translation>
    </message>
    <message>
        <source>The system&apos;s random number generator failed.</source>
        <translation>مولد اعداد تصادفی سیستم با خطا مواجه شد.</translation>
    </message>
    <message>
        <source>Encryption failed.</source>
        <translation>رمزگذاری انجام نشد.</translation>
    </message>
    <message>
        <source>The encrypted data failed authentication.</source>
        <translation>اعتبارسنجی داده‌های رمزگذاری‌شده ناموفق بود.</translation>
    </message>
    <message>
        <source>Decryption failed.</source>
        <translation>رمزگشایی انجام نشد.</translation>
    </message>
</context>
<context>
    <name>AesGcmSessionProtector</name>
    <message>
        <source>The stored session cannot be unprotected.</source>
        <translation>نشست ذخیره‌شده را نمی‌توان از حالت محافظت‌شده خارج کرد.</translation>
    </message>
    <message>
        <source>No place to keep the session key is available.</source>
        <translation>هیچ جایی برای نگه‌داری کلید نشست در دسترس نیست.</translation>
    </message>
</context>
<context>
    <name>CoreFailureReason</name>
    <message>
        <source>Xray could not start: %1</source>
        <extracomment>%1 is Xray&apos;s own message, in English, with its full stop.</extracomment>
        <translation>راه‌اندازی Xray ممکن نشد: %1</translation>
    </message>
</context>
<context>
    <name>CoreLogFiles</name>
    <message>
        <source>Unable to prepare the local Xray log file %1.</source>
        <translation>آماده‌سازی فایل لاگ محلی Xray ممکن نشد: %1.</translation>
    </message>
</context>
<context>
    <name>CryptoLibrary</name>
    <message>
        <source>The encryption library (%1) lacks the function %2. Reinstalling Tamrel puts the right one back.</source>
        <extracomment>%1 is the library&apos;s file; %2 is the name of the function it lacks.</extracomment>
        <translation>کتابخانه رمزنگاری (%1) تابع %2 را ندارد. با نصب دوباره Tamrel نسخه درست آن بازگردانده می‌شود.</translation>
    </message>
    <message>
        <source>The encryption library (OpenSSL&apos;s libcrypto 3) could not be loaded: %1. Reinstalling Tamrel puts it back.</source>
        <extracomment>%1 is the system&apos;s reason, as the end of the sentence.</extracomment>
        <translation>کتابخانه رمزنگاری (libcrypto 3 از OpenSSL) بارگذاری نشد: %1. با نصب دوباره Tamrel این کتابخانه بازگردانده می‌شود.</translation>
    </message>
</context>
<context>
    <name>DesktopBridge</name>
    <message>
        <source>The connection was cancelled.</source>
        <translation>اتصال لغو شد.</translation>
    </message>
    <message>
        <source>Xray ended before it opened its local entry %1.</source>
        <translation>Xray پیش از آنکه ورودی محلی خود (%1) را باز کند، متوقف شد.</translation>
    </message>
    <message>
        <source>Xray did not open its local entry %1 within %2 seconds, so the tunnel was not started. Check that no other program uses that port.</source>
        <translation>Xray ظرف %2 ثانیه ورودی محلی خود (%1) را باز نکرد، بنابراین تونل راه‌اندازی نشد. بررسی کنید که برنامه دیگری از آن پورت استفاده نکند.</translation>
    </message>
    <message>
        <source>Xray stopped accepting connections on %1, so Tamrel closed the tunnel and put your own proxy setting back.</source>
        <translation>Xray دیگر اتصال‌ها را روی %1 نمی‌پذیرفت، بنابراین Tamrel تونل را بست و تنظیم پروکسی خود شما را بازگرداند.</translation>
    </message>
</context>
<context>
    <name>DpapiSessionProtector</name>
    <message>
        <source>The stored session cannot be unprotected.</source>
        <translation>نشست ذخیره‌شده را نمی‌توان از حالت محافظت‌شده خارج کرد.</translation>
    </message>
</context>
<context>
    <name>EntryPorts</name>
    <message>
        <source>Port %1 on this computer is already in use by another program, so Xray could not open Tamrel&apos;s local entry. Close that program, or choose another local port in Settings.</source>
        <translation>پورت %1 در این رایانه از قبل در اختیار برنامه دیگری است، بنابراین Xray نتوانست ورودی محلی Tamrel را باز کند. آن برنامه را ببندید یا در تنظیمات پورت محلی دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Port %1 on this computer is already in use by another program, so Xray could not open Tamrel&apos;s local entry (the system says: %2). Close that program, or choose another local port in Settings.</source>
        <translation>پورت %1 در این رایانه از قبل در اختیار برنامه دیگری است، بنابراین Xray نتوانست ورودی محلی Tamrel را باز کند (پیام سیستم: %2). آن برنامه را ببندید یا در تنظیمات پورت محلی دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Port %1 on %2 is already in use by another program, so Xray could not open Tamrel&apos;s local entry. Close that program, or choose another local port in Settings.</source>
        <translation>پورت %1 روی %2 از قبل در اختیار برنامه دیگری است، بنابراین Xray نتوانست ورودی محلی Tamrel را باز کند. آن برنامه را ببندید یا در تنظیمات پورت محلی دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Port %1 on %2 is already in use by another program, so Xray could not open Tamrel&apos;s local entry (the system says: %3). Close that program, or choose another local port in Settings.</source>
        <translation>پورت %1 روی %2 از قبل در اختیار برنامه دیگری است، بنابراین Xray نتوانست ورودی محلی Tamrel را باز کند (پیام سیستم: %3). آن برنامه را ببندید یا در تنظیمات پورت محلی دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of this computer. Choose another local port in Settings.</source>
        <translation>Xray نتوانست ورودی محلی Tamrel را روی پورت %1 این رایانه باز کند. در تنظیمات پورت محلی دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of this computer (the system says: %2). Choose another local port in Settings.</source>
        <translation>Xray نتوانست ورودی محلی Tamrel را روی پورت %1 این رایانه باز کند (پیام سیستم: %2). در تنظیمات پورت محلی دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of %2. Choose another local port in Settings.</source>
        <translation>Xray نتوانست ورودی محلی Tamrel را روی پورت %1 در %2 باز کند. در تنظیمات پورت محلی دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of %2 (the system says: %3). Choose another local port in Settings.</source>
        <translation>Xray نتوانست ورودی محلی Tamrel را روی پورت %1 در %2 باز کند (پیام سیستم: %3). در تنظیمات پورت محلی دیگری انتخاب کنید.</translation>
    </message>
</context>
<context>
    <name>FormDialog</name>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
</context>
<context>
    <name>GnomeProxySettings</name>
    <message>
        <source>The GSettings schema %1 is not installed (package gsettings-desktop-schemas).</source>
        <translation>طرح‌واره GSettings با نام %1 نصب نشده است (بسته gsettings-desktop-schemas).</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 is missing or of an unexpected type.</source>
        <translation>کلید «%1» در %2 وجود ندارد یا نوع آن غیرمنتظره است.</translation>
    </message>
    <message>
        <source>Unable to read GNOME proxy settings. %1</source>
        <translation>خواندن تنظیمات پروکسی GNOME ممکن نشد. %1</translation>
    </message>
    <message>
        <source>Unable to update GNOME proxy settings. %1</source>
        <translation>به‌روزرسانی تنظیمات پروکسی GNOME ممکن نشد. %1</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 cannot be changed.</source>
        <translation>کلید «%1» در %2 را نمی‌توان تغییر داد.</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 refused its new value.</source>
        <translation>کلید «%1» در %2 مقدار جدید خود را نپذیرفت.</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 did not keep its new value.</source>
        <translation>کلید «%1» در %2 مقدار جدید خود را نگه نداشت.</translation>
    </message>
</context>
<context>
    <name>HostWindow</name>
    <message>
        <source>The folder &quot;%1&quot; with the application is missing.</source>
        <translation>پوشه «%1» که برنامه در آن قرار دارد، وجود ندارد.</translation>
    </message>
    <message>
        <source>The application library cannot be loaded: %1.</source>
        <translation>کتابخانه برنامه را نمی‌توان بارگذاری کرد: %1.</translation>
    </message>
    <message>
        <source>The application library &quot;%1&quot; has no entry.</source>
        <translation>کتابخانه برنامه «%1» نقطه ورود ندارد.</translation>
    </message>
</context>
<context>
    <name>HttpsExchange</name>
    <message>
        <source>The connection ended without an answer.</source>
        <translation>اتصال بدون دریافت پاسخ پایان یافت.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is larger than %L1 MiB and was refused.</source>
        <translation>پاسخ سرور بزرگ‌تر از %L1 MiB است و پذیرفته نشد.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not valid %1 text.</source>
        <extracomment>%1 names a character set: UTF-8, ISO-8859-1.</extracomment>
        <translation>پاسخ سرور متن %1 معتبری نیست.</translation>
    </message>
</context>
<context>
    <name>Instant</name>
    <message>
        <source>Invalid date-time &quot;%1&quot;.</source>
        <extracomment>%1 is the text that is not a date and time.</extracomment>
        <translation>تاریخ و زمان نامعتبر: «%1».</translation>
    </message>
</context>
<context>
    <name>JsonText</name>
    <message>
        <source>Invalid JSON: nested more than %L1 levels deep</source>
        <translation>JSON نامعتبر: بیش از %L1 سطح تودرتو</translation>
    </message>
    <message>
        <source>Invalid JSON %1</source>
        <extracomment>%1 is the JSON parser&apos;s own English text: where, and what it found there (&quot;at line 1, column 2: syntax error ...&quot;).</extracomment>
        <translation>JSON نامعتبر %1</translation>
    </message>
    <message>
        <source>Invalid JSON: %1</source>
        <extracomment>%1 is the JSON parser&apos;s own English text.</extracomment>
        <translation>JSON نامعتبر: %1</translation>
    </message>
</context>
<context>
    <name>LatencyTexts</name>
    <message>
        <source>%1 ms</source>
        <extracomment>A region&apos;s latency in milliseconds, in its list of regions.</extracomment>
        <translation>%1 میلی‌ثانیه</translation>
    </message>
</context>
<context>
    <name>LocalPortSettings</name>
    <message>
        <source>Enter a local port from %1 to %2 (Tamrel also uses the port after it).</source>
        <extracomment>%1 and %2 are the lowest and the highest port that can be entered.</extracomment>
        <translation>یک پورت محلی از %1 تا %2 وارد کنید (Tamrel پورت بعد از آن را هم به کار می‌برد).</translation>
    </message>
    <message>
        <source>“%1” is not a port Tamrel can use; enter one from %2 to %3 (Tamrel also uses the port after it).</source>
        <extracomment>%1 is what the user typed; %2 and %3 are the lowest and the highest port that can be entered.</extracomment>
        <translation>«%1» پورتی نیست که Tamrel بتواند از آن استفاده کند؛ پورتی از %2 تا %3 وارد کنید (Tamrel پورت بعد از آن را هم به کار می‌برد).</translation>
    </message>
</context>
<context>
    <name>LoginRestore</name>
    <message>
        <source>The program&apos;s path cannot stand in an autostart entry.</source>
        <translation>مسیر برنامه را نمی‌توان در مدخل اجرای خودکار قرار داد.</translation>
    </message>
</context>
<context>
    <name>PreferencesStore</name>
    <message>
        <source>The damaged settings file &quot;%1&quot; cannot be moved aside.</source>
        <extracomment>%1 is the settings file&apos;s path.</extracomment>
        <translation>فایل تنظیمات آسیب‌دیده «%1» را نمی‌توان جابه‌جا کرد.</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the settings file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>فایل تنظیمات «%1» را نمی‌توان خواند: %2.</translation>
    </message>
</context>
<context>
    <name>PrivateFileQt</name>
    <message>
        <source>Could not write &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>نوشتن «%1» ممکن نشد: %2.</translation>
    </message>
</context>
<context>
    <name>RegionListPopup</name>
    <message>
        <source>Server region</source>
        <translation>منطقه سرور</translation>
    </message>
</context>
<context>
    <name>RegionSelector</name>
    <message>
        <source>Server region</source>
        <translation>منطقه سرور</translation>
    </message>
    <message>
        <source>Loading…</source>
        <extracomment>Shown in place of the region while the regions are not known yet</extracomment>
        <translation>در حال بارگذاری…</translation>
    </message>
    <message>
        <source>Switch region</source>
        <translation>تغییر منطقه</translation>
    </message>
</context>
<context>
    <name>RegionUsability</name>
    <message>
        <source>it has no server address</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;.</extracomment>
        <translation>نشانی سرور ندارد</translation>
    </message>
    <message>
        <source>its server address “%1” holds spaces or control characters</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the address the account service sent.</extracomment>
        <translation>نشانی سرور آن، «%1»، فاصله یا نویسه‌های کنترلی دارد</translation>
    </message>
    <message>
        <source>its server port %1 is not a valid port</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the port number the account service sent.</extracomment>
        <translation>پورت سرور آن، %1، پورت معتبری نیست</translation>
    </message>
    <message>
        <source>it names no connection security, and Tamrel can only use REALITY</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;.</extracomment>
        <translation>هیچ نوع امنیت اتصالی برای آن مشخص نشده است و Tamrel فقط می‌تواند از REALITY استفاده کند</translation>
    </message>
    <message>
        <source>its connection security is “%1”, but Tamrel can only use REALITY</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the security the account service named.</extracomment>
        <translation>امنیت اتصال آن «%1» است، اما Tamrel فقط می‌تواند از REALITY استفاده کند</translation>
    </message>
    <message>
        <source>The region “%1” cannot be used: %2. Choose another region or ask your provider.</source>
        <extracomment>%1 is the region&apos;s name; %2 is what is wrong with it, a clause (&quot;it has no server address&quot;).</extracomment>
        <translation>منطقه «%1» قابل استفاده نیست: %2. منطقه دیگری انتخاب کنید یا از ارائه‌دهنده خود بپرسید.</translation>
    </message>
</context>
<context>
    <name>RemoteWhitelistService</name>
    <message>
        <source>Whitelist endpoint returned invalid JSON.</source>
        <translation>سرویس فهرست مجاز JSON نامعتبری برگرداند.</translation>
    </message>
    <message>
        <source>The whitelist has not changed.</source>
        <translation>فهرست مجاز تغییری نکرده است.</translation>
    </message>
    <message>
        <source>Whitelist fetch timed out after %L1 seconds.</source>
        <translation>مهلت دریافت فهرست مجاز پس از %L1 ثانیه به پایان رسید.</translation>
    </message>
    <message>
        <source>Whitelist fetch failed with HTTP %1.</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation>دریافت فهرست مجاز با HTTP %1 ناموفق بود.</translation>
    </message>
</context>
<context>
    <name>SessionKeySources</name>
    <message>
        <source>The keyring (Secret Service) did not answer: %1.</source>
        <extracomment>%1 is the reason the keyring&apos;s library gave, as the end of the sentence.</extracomment>
        <translation>جاکلیدی سیستم (Secret Service) پاسخ نداد: %1.</translation>
    </message>
    <message>
        <source>The keyring that holds the session key is locked.</source>
        <translation>جاکلیدی‌ای که کلید نشست را نگه می‌دارد قفل است.</translation>
    </message>
    <message>
        <source>The Secret Service did not store the key.</source>
        <translation>Secret Service کلید را ذخیره نکرد.</translation>
    </message>
    <message>
        <source>The session key file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the key file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>فایل کلید نشست «%1» را نمی‌توان خواند: %2.</translation>
    </message>
</context>
<context>
    <name>SessionSeal</name>
    <message>
        <source>The stored session was sealed under a key that is gone.</source>
        <translation>نشست ذخیره‌شده با کلیدی مهر و موم شده است که دیگر وجود ندارد.</translation>
    </message>
    <message>
        <source>The session seal file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the seal file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>فایل مهر نشست «%1» را نمی‌توان خواند: %2.</translation>
    </message>
    <message>
        <source>The stored session is not sealed.</source>
        <translation>نشست ذخیره‌شده مهر و موم نشده است.</translation>
    </message>
    <message>
        <source>Could not delete &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>حذف «%1» ممکن نشد: %2.</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>Signed in as admin.</source>
        <translation>به‌عنوان مدیر وارد شدید.</translation>
    </message>
    <message>
        <source>Signed in as %1.</source>
        <translation>به‌عنوان %1 وارد شدید.</translation>
    </message>
    <message>
        <source>The whitelist could not be loaded: %1.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>فهرست مجاز بارگذاری نشد: %1.</translation>
    </message>
    <message>
        <source>, </source>
        <extracomment>Between the names of apps in a list, except before the last: the comma of &quot;A, B and C&quot;.</extracomment>
        <translation>، </translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>All the apps but the last (%1), then the last one (%2): &quot;A, B and C&quot;.</extracomment>
        <translation>%1 و %2</translation>
    </message>
    <message>
        <source>Reopen %1 if it was already open before you connected.</source>
        <extracomment>%1 names one app, or several: &quot;Firefox&quot;, &quot;Firefox and Telegram&quot;.</extracomment>
        <translation>اگر %1 پیش از اتصال شما باز بود، آن را دوباره باز کنید.</translation>
    </message>
    <message>
        <source>A VPN route is still active. Sign in to refresh access or disconnect it.</source>
        <translation>یک مسیر VPN هنوز فعال است. برای تازه‌سازی دسترسی وارد شوید یا آن را قطع کنید.</translation>
    </message>
    <message>
        <source>Connected as %1 without a whitelist, so no app is routed through the VPN yet. Disconnect and connect again to retry loading it.</source>
        <translation>به‌عنوان %1 و بدون فهرست مجاز متصل شدید، پس هنوز هیچ برنامه‌ای از طریق VPN هدایت نمی‌شود. برای تلاش دوباره جهت بارگذاری آن، اتصال را قطع کنید و دوباره وصل شوید.</translation>
    </message>
    <message>
        <source>Connected as %1. Tamrel is routing managed apps through the VPN path.</source>
        <translation>به‌عنوان %1 متصل شدید. Tamrel برنامه‌های مدیریت‌شده را از مسیر VPN هدایت می‌کند.</translation>
    </message>
    <message>
        <source>Sign in to connect.</source>
        <translation>برای اتصال وارد شوید.</translation>
    </message>
    <message>
        <source>Xray did not stay running.</source>
        <translation>Xray پس از اجرا متوقف شد.</translation>
    </message>
    <message>
        <source>Connected without a whitelist, so no app is routed through the VPN yet. Disconnect and connect again to retry loading it.</source>
        <translation>بدون فهرست مجاز متصل شدید، پس هنوز هیچ برنامه‌ای از طریق VPN هدایت نمی‌شود. برای تلاش دوباره جهت بارگذاری آن، اتصال را قطع کنید و دوباره وصل شوید.</translation>
    </message>
    <message>
        <source>Connected. Managed apps are routed through VPN.</source>
        <translation>متصل شدید. برنامه‌های مدیریت‌شده از طریق VPN هدایت می‌شوند.</translation>
    </message>
    <message>
        <source>The whitelist could not be updated: %1. Tamrel keeps using the one it has.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>فهرست مجاز به‌روز نشد: %1. Tamrel همچنان از فهرست فعلی استفاده می‌کند.</translation>
    </message>
    <message>
        <source>%1 Tamrel tries again when you connect.</source>
        <extracomment>%1 is the sentence that the whitelist could not be loaded, and why.</extracomment>
        <translation>%1 Tamrel هنگام اتصال دوباره تلاش می‌کند.</translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>اتصال قطع شد.</translation>
    </message>
    <message>
        <source>Disconnect is still in progress.</source>
        <translation>قطع اتصال هنوز در جریان است.</translation>
    </message>
    <message>
        <source>The VPN connection ended on its own: %1. Apps are no longer routed through the VPN.</source>
        <extracomment>%1 is why it ended, as the end of the sentence.</extracomment>
        <translation>اتصال VPN خودبه‌خود پایان یافت: %1. دیگر هیچ برنامه‌ای از طریق VPN هدایت نمی‌شود.</translation>
    </message>
    <message>
        <source>The VPN connection ended on its own. Apps are no longer routed through the VPN.</source>
        <translation>اتصال VPN خودبه‌خود پایان یافت. دیگر هیچ برنامه‌ای از طریق VPN هدایت نمی‌شود.</translation>
    </message>
    <message>
        <source>Tamrel disconnected</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>اتصال Tamrel قطع شد</translation>
    </message>
    <message>
        <source>Signed out of Tamrel</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>از Tamrel خارج شدید</translation>
    </message>
    <message>
        <source>%1. Sign in again to connect.</source>
        <extracomment>%1 is the account service&apos;s reason, which ends the first sentence.</extracomment>
        <translation>%1. برای اتصال دوباره وارد شوید.</translation>
    </message>
    <message>
        <source>Whitelist not updated</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>فهرست مجاز به‌روز نشد</translation>
    </message>
    <message numerus="yes">
        <source>%n regions could not be read and are not shown.</source>
        <translation>
            <numerusform>اطلاعات %n منطقه خوانده نشد و نمایش داده نمی‌شود.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n users could not be read and are not shown.</source>
        <translation>
            <numerusform>اطلاعات %n کاربر خوانده نشد و نمایش داده نمی‌شود.</numerusform>
        </translation>
    </message>
    <message>
        <source>Something went wrong.</source>
        <translation>مشکلی پیش آمد.</translation>
    </message>
</context>
<context>
    <name>StorageFailureTexts</name>
    <message>
        <source>Signed out, but Tamrel could not remove the saved session, so it may sign you in again at its next start; sign out again then.</source>
        <translation>از حساب خارج شدید، اما Tamrel نتوانست نشست ذخیره‌شده را حذف کند، پس ممکن است در اجرای بعدی دوباره شما را وارد کند؛ در آن صورت دوباره خارج شوید.</translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could neither save its settings nor delete xray-client.json, so the account&apos;s connection details stay in preferences.json until the next successful save and in xray-client.json until the next connect.</source>
        <translation>از حساب خارج شدید، اما Tamrel نه توانست تنظیماتش را ذخیره کند و نه xray-client.json را حذف کند؛ بنابراین جزئیات اتصال حساب تا ذخیره موفق بعدی در preferences.json و تا اتصال بعدی در xray-client.json باقی می‌ماند.</translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could not save its settings, so the account&apos;s connection details stay in preferences.json until the next successful save.</source>
        <translation>از حساب خارج شدید، اما Tamrel نتوانست تنظیماتش را ذخیره کند؛ بنابراین جزئیات اتصال حساب تا ذخیره موفق بعدی در preferences.json باقی می‌ماند.</translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could not delete xray-client.json, so the account&apos;s connection details stay in it until the next connect.</source>
        <translation>از حساب خارج شدید، اما Tamrel نتوانست xray-client.json را حذف کند؛ بنابراین جزئیات اتصال حساب تا اتصال بعدی در آن باقی می‌ماند.</translation>
    </message>
    <message>
        <source>Tamrel could not save the session, so it signed out again at the service. %1</source>
        <extracomment>%1 is why the session could not be saved: a sentence or two.</extracomment>
        <translation>Tamrel نتوانست نشست را ذخیره کند، پس در سرویس دوباره از حساب خارج شد. %1</translation>
    </message>
    <message>
        <source>Tamrel could not save the switch to %1, so the region stays %2. %3</source>
        <extracomment>%1 and %2 are regions&apos; names in quotation marks; %3 is why the switch could not be saved.</extracomment>
        <translation>Tamrel نتوانست تغییر منطقه به %1 را ذخیره کند، پس منطقه همان %2 باقی می‌ماند. %3</translation>
    </message>
</context>
<context>
    <name>SystemErrorText</name>
    <message>
        <source>System error %1.</source>
        <translation>خطای سیستم %1.</translation>
    </message>
</context>
<context>
    <name>SystemProxy</name>
    <message>
        <source>Unable to persist %1 proxy settings.</source>
        <extracomment>%1 is the system whose setting it is: GNOME or Windows.</extracomment>
        <translation>ذخیره نسخه‌ای از تنظیمات پروکسی %1 ممکن نشد.</translation>
    </message>
    <message>
        <source>Unable to read persisted %1 proxy settings.</source>
        <extracomment>%1 is the system whose setting it is: GNOME or Windows.</extracomment>
        <translation>خواندن نسخه ذخیره‌شده تنظیمات پروکسی %1 ممکن نشد.</translation>
    </message>
    <message>
        <source>Unable to remove persisted %1 proxy settings.</source>
        <extracomment>%1 is the system whose setting it is: GNOME or Windows.</extracomment>
        <translation>حذف نسخه ذخیره‌شده تنظیمات پروکسی %1 ممکن نشد.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Server region</source>
        <extracomment>Tray submenu listing the regions</extracomment>
        <translation>منطقه سرور</translation>
    </message>
    <message>
        <source>All regions…</source>
        <extracomment>Tray menu entry: opens the window&apos;s full region list</extracomment>
        <translation>همه مناطق…</translation>
    </message>
    <message>
        <source>Show Tamrel</source>
        <translation>نمایش Tamrel</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Tray menu entry: ends the program</extracomment>
        <translation>خروج از برنامه</translation>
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
        <translation>در حال بارگذاری…</translation>
    </message>
    <message>
        <source>Checking the VPN server (%1)…</source>
        <translation>در حال بررسی سرور VPN (%1)…</translation>
    </message>
    <message>
        <source>Checking the VPN server…</source>
        <translation>در حال بررسی سرور VPN…</translation>
    </message>
    <message>
        <source>Connecting (%1)…</source>
        <translation>در حال اتصال (%1)…</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>در حال اتصال…</translation>
    </message>
    <message>
        <source>Disconnecting…</source>
        <translation>در حال قطع اتصال…</translation>
    </message>
    <message>
        <source>Connected (%1)</source>
        <translation>متصل (%1)</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Connected (%1), but the VPN server did not answer</source>
        <translation>متصل (%1)، اما سرور VPN پاسخ نداد</translation>
    </message>
    <message>
        <source>Connected, but the VPN server did not answer</source>
        <translation>متصل، اما سرور VPN پاسخ نداد</translation>
    </message>
    <message>
        <source>Disconnected: %1</source>
        <translation>قطع: %1</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>قطع</translation>
    </message>
    <message>
        <source>Tamrel — %1</source>
        <extracomment>Tray icon tool tip: the product&apos;s name, then the tunnel&apos;s state</extracomment>
        <translation>Tamrel — %1</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <extracomment>Tray menu entry: stops the tunnel</extracomment>
        <translation>قطع اتصال</translation>
    </message>
    <message>
        <source>Cancel connecting</source>
        <extracomment>Tray menu entry: gives up a start the host is still waiting for</extracomment>
        <translation>لغو اتصال</translation>
    </message>
    <message>
        <source>Connect</source>
        <extracomment>Tray menu entry: starts the tunnel</extracomment>
        <translation>اتصال</translation>
    </message>
</context>
<context>
    <name>TunnelCheckTexts</name>
    <message>
        <source>no reason was given</source>
        <extracomment>Stands for a reason, as the end of a sentence, when none was given.</extracomment>
        <translation>دلیلی اعلام نشد</translation>
    </message>
    <message>
        <source>Checking the VPN server...</source>
        <translation>در حال بررسی سرور VPN...</translation>
    </message>
    <message>
        <source>Connected, but the VPN server did not answer: %1. Check your network, or disconnect and connect again, perhaps through another region.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>متصل شدید، اما سرور VPN پاسخ نداد: %1. شبکه خود را بررسی کنید، یا اتصال را قطع کنید و دوباره وصل شوید، شاید از طریق منطقه‌ای دیگر.</translation>
    </message>
    <message>
        <source>VPN server answered in %L1 ms</source>
        <translation>سرور VPN در %L1 میلی‌ثانیه پاسخ داد</translation>
    </message>
    <message>
        <source>VPN server not answering</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>سرور VPN پاسخ نمی‌دهد</translation>
    </message>
    <message>
        <source>Tamrel is connected, but the VPN server did not answer: %1. Apps routed through the VPN may not load. Check your network, or disconnect and connect again, perhaps through another region.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>Tamrel متصل است، اما سرور VPN پاسخ نداد: %1. ممکن است برنامه‌هایی که از طریق VPN هدایت می‌شوند بارگذاری نشوند. شبکه خود را بررسی کنید، یا اتصال را قطع کنید و دوباره وصل شوید، شاید از طریق منطقه‌ای دیگر.</translation>
    </message>
</context>
<context>
    <name>TunnelProbe</name>
    <message>
        <source>nothing came back within 1 second</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence.</extracomment>
        <translation>ظرف یک ثانیه هیچ پاسخی برنگشت</translation>
    </message>
    <message>
        <source>nothing came back within %1 seconds</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence; %1 is a number of seconds, perhaps with a fraction (0.6, 2.5).</extracomment>
        <translation>ظرف %1 ثانیه هیچ پاسخی برنگشت</translation>
    </message>
    <message>
        <source>the request failed</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence, when the HTTP client gave no reason.</extracomment>
        <translation>درخواست ناموفق بود</translation>
    </message>
</context>
<context>
    <name>VpnWorkbenchState</name>
    <message>
        <source>No VPN regions are available for this account.</source>
        <translation>هیچ منطقه VPN برای این حساب در دسترس نیست.</translation>
    </message>
</context>
<context>
    <name>WhitelistAcceptance</name>
    <message>
        <source>The service sent a whitelist in a format this version of Tamrel does not read (envelope schema version %1).</source>
        <extracomment>%1 is the number of the format the service sent.</extracomment>
        <translation>سرویس، فهرست مجاز را در قالبی فرستاد که این نسخه از Tamrel آن را نمی‌خواند (نسخه طرح‌واره پاکت: %1).</translation>
    </message>
    <message>
        <source>The service sent a whitelist in a format this version of Tamrel does not read (payload schema version %1).</source>
        <extracomment>%1 is the number of the format the service sent.</extracomment>
        <translation>سرویس، فهرست مجاز را در قالبی فرستاد که این نسخه از Tamrel آن را نمی‌خواند (نسخه طرح‌واره محتوا: %1).</translation>
    </message>
    <message>
        <source>The service offered an older whitelist than the one in use.</source>
        <translation>سرویس، فهرست مجازی قدیمی‌تر از فهرست در حال استفاده ارائه کرد.</translation>
    </message>
    <message>
        <source>The service offered another whitelist of the same date as the one in use.</source>
        <translation>سرویس، فهرست مجاز دیگری با همان تاریخ فهرست در حال استفاده ارائه کرد.</translation>
    </message>
</context>
<context>
    <name>WhitelistCrypto</name>
    <message>
        <source>The whitelist envelope&apos;s %1 is not valid base64.</source>
        <extracomment>%1 is the name of a member of the whitelist&apos;s JSON envelope (ciphertext, nonce, tag).</extracomment>
        <translation>مقدار %1 در پاکت فهرست مجاز base64 معتبری نیست.</translation>
    </message>
    <message>
        <source>Invalid whitelist envelope JSON.</source>
        <translation>JSON پاکت فهرست مجاز نامعتبر است.</translation>
    </message>
    <message>
        <source>Whitelist shared key must be exactly 32 bytes after base64 decode.</source>
        <translation>کلید مشترک فهرست مجاز باید پس از رمزگشایی base64 دقیقاً ۳۲ بایت باشد.</translation>
    </message>
    <message>
        <source>Unsupported whitelist algorithm: %1</source>
        <extracomment>%1 is the name of the encryption the service named.</extracomment>
        <translation>الگوریتم فهرست مجاز پشتیبانی نمی‌شود: %1</translation>
    </message>
    <message>
        <source>The encrypted data failed authentication.</source>
        <translation>اعتبارسنجی داده‌های رمزگذاری‌شده ناموفق بود.</translation>
    </message>
    <message>
        <source>Whitelist payload hash mismatch.</source>
        <translation>هش محتوای فهرست مجاز مطابقت ندارد.</translation>
    </message>
    <message>
        <source>The whitelist payload is not valid UTF-8 text.</source>
        <translation>محتوای فهرست مجاز متن UTF-8 معتبری نیست.</translation>
    </message>
    <message>
        <source>Whitelist payload is not valid JSON.</source>
        <translation>محتوای فهرست مجاز JSON معتبری نیست.</translation>
    </message>
</context>
<context>
    <name>WhitelistModels</name>
    <message>
        <source>Invalid whitelist payload JSON.</source>
        <translation>JSON محتوای فهرست مجاز نامعتبر است.</translation>
    </message>
    <message>
        <source>Unsupported whitelist rule type: %1</source>
        <extracomment>%1 is the type of rule the service named.</extracomment>
        <translation>نوع قاعده فهرست مجاز پشتیبانی نمی‌شود: %1</translation>
    </message>
    <message>
        <source>A whitelist rule is not a JSON object.</source>
        <translation>یکی از قاعده‌های فهرست مجاز شیء JSON نیست.</translation>
    </message>
    <message>
        <source>Invalid whitelist rule JSON.</source>
        <translation>JSON قاعده فهرست مجاز نامعتبر است.</translation>
    </message>
</context>
<context>
    <name>WinInetProxySettings</name>
    <message>
        <source>Unable to read Windows proxy settings. %1</source>
        <translation>خواندن تنظیمات پروکسی Windows ممکن نشد. %1</translation>
    </message>
    <message>
        <source>Unable to update Windows proxy settings. %1</source>
        <translation>به‌روزرسانی تنظیمات پروکسی Windows ممکن نشد. %1</translation>
    </message>
</context>
<context>
    <name>WindowsErrorText</name>
    <message>
        <source>Windows error %1.</source>
        <translation>خطای Windows %1.</translation>
    </message>
</context>
<context>
    <name>WorkbenchState</name>
    <message>
        <source>Loading local session...</source>
        <translation>در حال بارگذاری نشست محلی...</translation>
    </message>
</context>
<context>
    <name>XrayDesktopApi</name>
    <message>
        <source>The tunnel status member &quot;%1&quot; is not a text.</source>
        <extracomment>%1 is the name of a member of the status, as the program sent it.</extracomment>
        <translation>عضو «%1» در وضعیت تونل متن نیست.</translation>
    </message>
    <message>
        <source>The Tamrel program answered the Xray check without a description of the program.</source>
        <translation>برنامه Tamrel در پاسخ به بررسی Xray شرحی از برنامه نداد.</translation>
    </message>
    <message>
        <source>The Xray check member &quot;%1&quot; is not a text.</source>
        <extracomment>%1 is the name of a member of the answer, as the program sent it.</extracomment>
        <translation>عضو «%1» در پاسخ بررسی Xray متن نیست.</translation>
    </message>
    <message>
        <source>The Tamrel program answered the Xray check without &quot;%1&quot;.</source>
        <extracomment>%1 is the name of a member of the answer, as the program would send it.</extracomment>
        <translation>برنامه Tamrel در پاسخ به بررسی Xray «%1» را نفرستاد.</translation>
    </message>
    <message>
        <source>The Tamrel program does not offer &quot;%1&quot;; reinstall Tamrel.</source>
        <extracomment>%1 is the name of what the program was asked to do.</extracomment>
        <translation>برنامه Tamrel «%1» را ارائه نمی‌کند؛ Tamrel را دوباره نصب کنید.</translation>
    </message>
    <message>
        <source>The tunnel status member &quot;restartRecommendedAppNames&quot; is not a list.</source>
        <translation>عضو «restartRecommendedAppNames» در وضعیت تونل فهرست نیست.</translation>
    </message>
    <message>
        <source>The Tamrel program answered &quot;%1&quot; without a status.</source>
        <extracomment>%1 is the name of what the program was asked to do.</extracomment>
        <translation>برنامه Tamrel به «%1» بدون وضعیت پاسخ داد.</translation>
    </message>
    <message>
        <source>Could not delete &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>حذف «%1» ممکن نشد: %2.</translation>
    </message>
</context>
<context>
    <name>XrayLocator</name>
    <message>
        <source>Xray runtime not found: %1. Rebuild the app bundle or set a manual Xray path in setup.</source>
        <translation>برنامه Xray پیدا نشد: %1. بسته برنامه را دوباره بسازید یا در تنظیمات، مسیر Xray را به‌صورت دستی تعیین کنید.</translation>
    </message>
</context>
<context>
    <name>XrayProcess</name>
    <message>
        <source>Unable to launch Xray. %1</source>
        <translation>اجرای Xray ممکن نشد. %1</translation>
    </message>
    <message>
        <source>Unable to prepare the local Xray process. %1</source>
        <translation>آماده‌سازی فرایند محلی Xray ممکن نشد. %1</translation>
    </message>
    <message>
        <source>Missing Xray launch arguments.</source>
        <translation>آرگومان‌های لازم برای اجرای Xray مشخص نشده است.</translation>
    </message>
    <message>
        <source>Xray exited immediately.</source>
        <translation>Xray بلافاصله پس از اجرا بسته شد.</translation>
    </message>
    <message>
        <source>Unable to write the local Xray config file.</source>
        <translation>نوشتن فایل پیکربندی محلی Xray ممکن نشد.</translation>
    </message>
    <message>
        <source>Unable to monitor the local Xray process. %1</source>
        <translation>نظارت بر فرایند محلی Xray ممکن نشد. %1</translation>
    </message>
    <message>
        <source>Xray exited with status %1.</source>
        <translation>Xray با کد وضعیت %1 بسته شد.</translation>
    </message>
</context>
<context>
    <name>XrayVersion</name>
    <message>
        <source>%1 does not look like Xray: it did not answer &quot;version&quot; within %2 seconds.</source>
        <extracomment>&quot;version&quot; is the command Xray was asked; it stays as it is.</extracomment>
        <translation>به نظر نمی‌رسد %1 برنامه Xray باشد: ظرف %2 ثانیه به فرمان «version» پاسخ نداد.</translation>
    </message>
    <message>
        <source>%1 does not look like Xray: it did not answer &quot;version&quot; with an Xray version.</source>
        <extracomment>&quot;version&quot; is the command Xray was asked; it stays as it is.</extracomment>
        <translation>به نظر نمی‌رسد %1 برنامه Xray باشد: در پاسخ به فرمان «version» نسخه‌ای از Xray اعلام نکرد.</translation>
    </message>
    <message>
        <source>This Xray is version %1; Tamrel needs Xray %2 or newer.</source>
        <translation>این Xray نسخه %1 است؛ Tamrel به Xray %2 یا جدیدتر نیاز دارد.</translation>
    </message>
</context>
<context>
    <name>tamrel::ConnectAtStartSetting</name>
    <message>
        <source>Tamrel could not store this setting, so nothing changed. %1</source>
        <extracomment>%1 is why the setting could not be stored: a sentence or two.</extracomment>
        <translation>Tamrel نتوانست این تنظیم را ذخیره کند، پس چیزی تغییر نکرد. %1</translation>
    </message>
</context>
<context>
    <name>tamrel::LocalPortSettings</name>
    <message>
        <source>Tamrel could not store the port, so nothing changed. %1</source>
        <extracomment>%1 is why the port could not be stored: a sentence or two.</extracomment>
        <translation>Tamrel نتوانست پورت را ذخیره کند، پس چیزی تغییر نکرد. %1</translation>
    </message>
</context>
<context>
    <name>tamrel::StartWithSessionSettings</name>
    <message>
        <source>Tamrel could not set itself to start when you log in: %1</source>
        <extracomment>%1 is the system&apos;s reason, a sentence.</extracomment>
        <translation>Tamrel نتوانست اجرای خودکار هنگام ورود شما به رایانه را فعال کند: %1</translation>
    </message>
    <message>
        <source>Tamrel could not stop starting when you log in: %1</source>
        <translation>Tamrel نتوانست اجرای خودکار هنگام ورود شما به رایانه را غیرفعال کند: %1</translation>
    </message>
</context>
<context>
    <name>tamrel::VpnWorkbenchState</name>
    <message>
        <source>The stored settings are still loading; try again in a moment.</source>
        <translation>تنظیمات ذخیره‌شده هنوز در حال بارگذاری است؛ چند لحظه دیگر دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Email and password are required.</source>
        <translation>وارد کردن ایمیل و گذرواژه الزامی است.</translation>
    </message>
    <message>
        <source>Admin tools are ready.</source>
        <translation>ابزارهای مدیر آماده‌اند.</translation>
    </message>
    <message>
        <source>Account ready. Connect when you want to start routing.</source>
        <translation>حساب آماده است. هر زمان خواستید هدایت برنامه‌ها آغاز شود، وصل شوید.</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>در حال ورود...</translation>
    </message>
    <message>
        <source>Signed out.</source>
        <translation>از حساب خارج شدید.</translation>
    </message>
    <message>
        <source>Signing out...</source>
        <translation>در حال خروج...</translation>
    </message>
    <message>
        <source>Password updated.</source>
        <translation>گذرواژه به‌روز شد.</translation>
    </message>
    <message>
        <source>Updating password...</source>
        <translation>در حال به‌روزرسانی گذرواژه...</translation>
    </message>
    <message>
        <source>Sign in before connecting.</source>
        <translation>پیش از اتصال وارد شوید.</translation>
    </message>
    <message>
        <source>No VPN regions are available for this account.</source>
        <translation>هیچ منطقه VPN برای این حساب در دسترس نیست.</translation>
    </message>
    <message>
        <source>Loading the whitelist...</source>
        <translation>در حال بارگذاری فهرست مجاز...</translation>
    </message>
    <message>
        <source>Preparing VPN via %1...</source>
        <extracomment>%1 is the name of the region the VPN connection goes through.</extracomment>
        <translation>در حال آماده‌سازی VPN از طریق %1...</translation>
    </message>
    <message>
        <source>Starting Xray...</source>
        <translation>در حال اجرای Xray...</translation>
    </message>
    <message>
        <source>Refreshing VPN access...</source>
        <translation>در حال تازه‌سازی دسترسی VPN...</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <extracomment>The status line while the VPN connection is being stopped.</extracomment>
        <translation>در حال توقف...</translation>
    </message>
    <message>
        <source>User created.</source>
        <translation>کاربر ایجاد شد.</translation>
    </message>
    <message>
        <source>Creating user...</source>
        <translation>در حال ایجاد کاربر...</translation>
    </message>
    <message>
        <source>Disabling %1...</source>
        <extracomment>%1 is the e-mail address of the account being disabled.</extracomment>
        <translation>در حال غیرفعال کردن %1...</translation>
    </message>
    <message>
        <source>Enabling %1...</source>
        <extracomment>%1 is the e-mail address of the account being enabled.</extracomment>
        <translation>در حال فعال کردن %1...</translation>
    </message>
    <message>
        <source>%1 disabled.</source>
        <extracomment>%1 is the e-mail address of the account just disabled.</extracomment>
        <translation>%1 غیرفعال شد.</translation>
    </message>
    <message>
        <source>%1 enabled.</source>
        <extracomment>%1 is the e-mail address of the account just enabled.</extracomment>
        <translation>%1 فعال شد.</translation>
    </message>
    <message>
        <source>Password reset for %1.</source>
        <translation>گذرواژه %1 بازنشانی شد.</translation>
    </message>
    <message>
        <source>Resetting password for %1...</source>
        <translation>در حال بازنشانی گذرواژه %1...</translation>
    </message>
</context>
<context>
    <name>tamrel::XrayProgramSettings</name>
    <message>
        <source>The chosen file is not used. %1</source>
        <extracomment>%1 is why the chosen file cannot be the Xray program: a sentence or two.</extracomment>
        <translation>فایل انتخاب‌شده به کار گرفته نمی‌شود. %1</translation>
    </message>
    <message>
        <source>Tamrel could not store the choice, so nothing changed.</source>
        <translation>Tamrel نتوانست این انتخاب را ذخیره کند، پس چیزی تغییر نکرد.</translation>
    </message>
    <message>
        <source>Tamrel could not store the change, so nothing changed.</source>
        <translation>Tamrel نتوانست این تغییر را ذخیره کند، پس چیزی تغییر نکرد.</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminPasswordResetDialog</name>
    <message>
        <source>Reset password for %1</source>
        <translation>بازنشانی گذرواژه %1</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>گذرواژه جدید</translation>
    </message>
    <message>
        <source>Reset</source>
        <extracomment>Button: sets the account&apos;s new password</extracomment>
        <translation>بازنشانی</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUserRow</name>
    <message>
        <source>Reset password</source>
        <translation>بازنشانی گذرواژه</translation>
    </message>
    <message>
        <source>Disable</source>
        <extracomment>Button: stops the account from signing in</extracomment>
        <translation>غیرفعال کردن</translation>
    </message>
    <message>
        <source>Created %1</source>
        <extracomment>The account&apos;s creation date</extracomment>
        <translation>ایجاد در %1</translation>
    </message>
    <message>
        <source>Status</source>
        <extracomment>Fact label: whether the account is active</extracomment>
        <translation>وضعیت</translation>
    </message>
    <message>
        <source>Role</source>
        <extracomment>Fact label: administrator or user</extracomment>
        <translation>نقش</translation>
    </message>
    <message>
        <source>Created</source>
        <extracomment>Fact label: the account&apos;s creation date</extracomment>
        <translation>تاریخ ایجاد</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>Accessible name of a fact: its label, then its value</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Enable</source>
        <extracomment>Button: lets the account sign in again</extracomment>
        <translation>فعال کردن</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUsersCard</name>
    <message>
        <source>Create user</source>
        <translation>ایجاد کاربر</translation>
    </message>
    <message>
        <source>Filter by email</source>
        <translation>فیلتر بر اساس ایمیل</translation>
    </message>
    <message>
        <source>Filter users by email</source>
        <translation>فیلتر کردن کاربران بر اساس ایمیل</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>کاربران</translation>
    </message>
    <message>
        <source>No users loaded yet.</source>
        <translation>هنوز هیچ کاربری بارگذاری نشده است.</translation>
    </message>
    <message>
        <source>No account matches “%1”.</source>
        <translation>هیچ حسابی با «%1» مطابقت ندارد.</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUsersPage</name>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تازه‌سازی</translation>
    </message>
    <message>
        <source>Manage users</source>
        <translation>مدیریت کاربران</translation>
    </message>
    <message>
        <source>Refreshing</source>
        <translation>در حال تازه‌سازی</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::ConnectAtStartRow</name>
    <message>
        <source>Connect at start</source>
        <translation>اتصال هنگام اجرا</translation>
    </message>
    <message>
        <source>When Tamrel starts signed in, it connects to the region you used last. If that connect fails, Tamrel waits for you.</source>
        <translation>وقتی Tamrel در حالی اجرا می‌شود که وارد حساب شده‌اید، به آخرین منطقه‌ای که استفاده کرده‌اید وصل می‌شود. اگر این اتصال ناموفق باشد، Tamrel منتظر شما می‌ماند.</translation>
    </message>
    <message>
        <source>Connect when Tamrel starts</source>
        <translation>وصل شدن هنگام اجرای Tamrel</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::CreateUserDialog</name>
    <message>
        <source>Create user</source>
        <translation>ایجاد کاربر</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>نشانی ایمیل</translation>
    </message>
    <message>
        <source>Temporary password</source>
        <translation>گذرواژه موقت</translation>
    </message>
    <message>
        <source>User</source>
        <extracomment>Role of a new account: an ordinary user</extracomment>
        <translation>کاربر</translation>
    </message>
    <message>
        <source>Admin</source>
        <extracomment>Role of a new account: an administrator</extracomment>
        <translation>مدیر</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>نقش</translation>
    </message>
    <message>
        <source>Create</source>
        <extracomment>Button: creates the account</extracomment>
        <translation>ایجاد</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::DiagnosticsDialog</name>
    <message>
        <source>Diagnostics</source>
        <translation>عیب‌یابی</translation>
    </message>
    <message>
        <source>Hide my e-mail</source>
        <translation>پنهان کردن ایمیل من</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Save report…</source>
        <translation>ذخیره گزارش…</translation>
    </message>
    <message>
        <source>Copy report</source>
        <translation>کپی گزارش</translation>
    </message>
    <message>
        <source>Diagnostics report</source>
        <translation>گزارش عیب‌یابی</translation>
    </message>
    <message>
        <source>Asking Tamrel&apos;s host for the core&apos;s logs...</source>
        <translation>در حال درخواست لاگ‌های هسته از میزبان Tamrel...</translation>
    </message>
    <message>
        <source>Saving the report...</source>
        <translation>در حال ذخیره گزارش...</translation>
    </message>
    <message>
        <source>The report was not saved. %1</source>
        <translation>گزارش ذخیره نشد. %1</translation>
    </message>
    <message>
        <source>Report saved to %1.</source>
        <translation>گزارش در %1 ذخیره شد.</translation>
    </message>
    <message>
        <source>Report copied.</source>
        <translation>گزارش کپی شد.</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::DiagnosticsRow</name>
    <message>
        <source>Diagnostics</source>
        <translation>عیب‌یابی</translation>
    </message>
    <message>
        <source>What to send along when Tamrel misbehaves: its version, the core, the tunnel and the core&apos;s last log lines, without your password or keys.</source>
        <translation>اطلاعاتی برای ارسال، هنگامی که Tamrel درست کار نمی‌کند: نسخه آن، هسته، تونل و آخرین خطوط لاگ هسته، بدون گذرواژه یا کلیدهای شما.</translation>
    </message>
    <message>
        <source>Show diagnostics…</source>
        <translation>نمایش عیب‌یابی…</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::InWindowFileDialog</name>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>نام فایل</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageRow</name>
    <message>
        <source>System</source>
        <extracomment>The language choice that follows the system&apos;s language</extracomment>
        <translation>سیستم</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زبان</translation>
    </message>
    <message>
        <source>The language of Tamrel&apos;s window, tray and notices. System follows the language your system is set to.</source>
        <translation>زبان پنجره، سینی سیستم و اعلان‌های Tamrel. گزینه «سیستم» از زبانی پیروی می‌کند که سیستم شما روی آن تنظیم شده است.</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageSetting</name>
    <message>
        <source>Tamrel could not store the language for its next start: %1</source>
        <translation>Tamrel نتوانست زبان را برای اجرای بعدی ذخیره کند: %1</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LocalPortRow</name>
    <message>
        <source>Local port</source>
        <translation>پورت محلی</translation>
    </message>
    <message>
        <source>Where the apps Tamrel routes reach the tunnel on this computer; Tamrel also uses the next port. Change it when another program needs this one.</source>
        <translation>پورتی در این رایانه که برنامه‌های هدایت‌شده توسط Tamrel از طریق آن به تونل می‌رسند؛ Tamrel پورت بعدی را هم به کار می‌برد. اگر برنامه دیگری به این پورت نیاز دارد، آن را تغییر دهید.</translation>
    </message>
    <message>
        <source>Port</source>
        <extracomment>Field label: the local port number</extracomment>
        <translation>پورت</translation>
    </message>
    <message>
        <source>Apply</source>
        <extracomment>Button: stores the typed port</extracomment>
        <translation>اعمال</translation>
    </message>
    <message>
        <source>A change here takes effect at the next connect.</source>
        <translation>تغییر در اینجا از اتصال بعدی اعمال می‌شود.</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::PasswordChangeDialog</name>
    <message>
        <source>Change password</source>
        <translation>تغییر گذرواژه</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>گذرواژه فعلی</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>گذرواژه جدید</translation>
    </message>
    <message>
        <source>Update</source>
        <extracomment>Button: changes the password</extracomment>
        <translation>به‌روزرسانی</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::ProgressSpinner</name>
    <message>
        <source>Working</source>
        <extracomment>Accessible name of a busy indicator</extracomment>
        <translation>در حال پردازش</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::RegionListModel</name>
    <message>
        <source>%1, %2</source>
        <extracomment>Accessible text of a region: its name, then its round-trip time</extracomment>
        <translation>%1، %2</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SaveReportDialog</name>
    <message>
        <source>Save the diagnostics report</source>
        <translation>ذخیره گزارش عیب‌یابی</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Button: saves the report under the chosen name</extracomment>
        <translation>ذخیره</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SettingsPanel</name>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SignedInCard</name>
    <message>
        <source>Connect</source>
        <extracomment>Button: starts the tunnel</extracomment>
        <translation>اتصال</translation>
    </message>
    <message>
        <source>Password</source>
        <extracomment>Button: opens the change of the account&apos;s password</extracomment>
        <translation>گذرواژه</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Manage users</source>
        <translation>مدیریت کاربران</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <extracomment>Button: stops the tunnel</extracomment>
        <translation>قطع اتصال</translation>
    </message>
    <message>
        <source>Cancel connecting</source>
        <extracomment>Button: gives up a start the host is still waiting for</extracomment>
        <translation>لغو اتصال</translation>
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
        <translation>ورود</translation>
    </message>
    <message>
        <source>Use your Orvaldmoor account to unlock the managed route.</source>
        <translation>برای باز کردن مسیر مدیریت‌شده، با حساب Orvaldmoor خود وارد شوید.</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>نشانی ایمیل</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>گذرواژه</translation>
    </message>
    <message>
        <source>Disconnect local route</source>
        <translation>قطع مسیر محلی</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::StartWithSessionRow</name>
    <message>
        <source>Start with your session</source>
        <translation>اجرا هنگام ورود به رایانه</translation>
    </message>
    <message>
        <source>Tamrel starts in the tray when you log in to this computer, or shows its window where there is no tray.</source>
        <translation>Tamrel هنگام ورود شما به این رایانه در سینی سیستم اجرا می‌شود، یا اگر سینی سیستم وجود نداشته باشد، پنجره خود را نشان می‌دهد.</translation>
    </message>
    <message>
        <source>Start Tamrel when I log in</source>
        <translation>اجرای Tamrel هنگام ورود من به رایانه</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SystemTray</name>
    <message>
        <source>Connect</source>
        <extracomment>Tray menu entry: starts the tunnel</extracomment>
        <translation>اتصال</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::WindowChromeBar</name>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Sign in</source>
        <extracomment>Shown in place of the account&apos;s e-mail while no one is signed in</extracomment>
        <translation>ورود</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::XrayProgramDialog</name>
    <message>
        <source>Choose the Xray program</source>
        <translation>انتخاب برنامه Xray</translation>
    </message>
    <message>
        <source>Choose</source>
        <extracomment>Button: takes the selected file as the Xray program</extracomment>
        <translation>انتخاب</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::XrayProgramRow</name>
    <message>
        <source>Xray program</source>
        <translation>برنامه Xray</translation>
    </message>
    <message>
        <source>The Xray core that carries the tunnel. Tamrel runs the copy it ships with unless you choose another.</source>
        <translation>هسته Xray که تونل را برقرار می‌کند. Tamrel نسخه‌ای را اجرا می‌کند که همراه خود دارد، مگر اینکه نسخه دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Choose…</source>
        <extracomment>Button: picks another Xray program file</extracomment>
        <translation>انتخاب…</translation>
    </message>
    <message>
        <source>Use the bundled copy</source>
        <translation>استفاده از نسخه همراه</translation>
    </message>
    <message>
        <source>Checking the Xray program...</source>
        <translation>در حال بررسی برنامه Xray...</translation>
    </message>
    <message>
        <source>Version %1, chosen here.</source>
        <translation>نسخه %1، انتخاب‌شده در اینجا.</translation>
    </message>
    <message>
        <source>Version %1, found by Tamrel: the bundled copy, else the search path.</source>
        <translation>نسخه %1، که Tamrel آن را پیدا کرد: نسخه همراه، یا در غیر این صورت از مسیر جست‌وجو.</translation>
    </message>
    <message>
        <source>No usable Xray program was found.</source>
        <translation>هیچ برنامه Xray قابل استفاده‌ای پیدا نشد.</translation>
    </message>
    <message>
        <source>A change here takes effect at the next connect.</source>
        <translation>تغییر در اینجا از اتصال بعدی اعمال می‌شود.</translation>
    </message>
</context>
</TS>
