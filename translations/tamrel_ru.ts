<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>AccountApi</name>
    <message>
        <source>The server returned an invalid user payload.</source>
        <translation>Сервер вернул некорректные данные пользователя.</translation>
    </message>
    <message>
        <source>The account service sent an answer Tamrel does not understand (HTTP %1).</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation>Сервис учётных записей прислал ответ, который Tamrel не понимает (HTTP %1).</translation>
    </message>
    <message>
        <source>The request timed out after %L1 seconds.</source>
        <translation>Время ожидания запроса истекло (%L1 с).</translation>
    </message>
    <message>
        <source>The server returned invalid JSON.</source>
        <translation>Сервер вернул некорректный JSON.</translation>
    </message>
    <message>
        <source>The server returned HTTP %1.</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation>Сервер вернул ответ HTTP %1.</translation>
    </message>
    <message>
        <source>User payload is invalid.</source>
        <translation>Данные пользователя некорректны.</translation>
    </message>
    <message>
        <source>regions payload is not a list</source>
        <translation>данные регионов не являются списком</translation>
    </message>
    <message>
        <source>The server returned an invalid user list.</source>
        <translation>Сервер вернул некорректный список пользователей.</translation>
    </message>
</context>
<context>
    <name>AccountSession</name>
    <message>
        <source>sign-in token</source>
        <translation>токен входа</translation>
    </message>
    <message>
        <source>expiry date</source>
        <translation>срок действия</translation>
    </message>
    <message>
        <source>email address</source>
        <translation>адрес электронной почты</translation>
    </message>
    <message>
        <source>creation date</source>
        <translation>дата создания</translation>
    </message>
    <message>
        <source>client id</source>
        <translation>идентификатор клиента</translation>
    </message>
    <message>
        <source>name</source>
        <extracomment>A region&apos;s name.</extracomment>
        <translation>название</translation>
    </message>
    <message>
        <source>server address</source>
        <translation>адрес сервера</translation>
    </message>
    <message>
        <source>server key</source>
        <extracomment>The key of a REALITY server.</extracomment>
        <translation>ключ сервера</translation>
    </message>
    <message>
        <source>short id</source>
        <translation>короткий идентификатор</translation>
    </message>
    <message>
        <source>server name</source>
        <translation>имя сервера</translation>
    </message>
    <message>
        <source>TLS fingerprint</source>
        <translation>отпечаток TLS</translation>
    </message>
    <message>
        <source>transport security</source>
        <translation>защита транспорта</translation>
    </message>
    <message>
        <source>id</source>
        <extracomment>The number that stands for a user or a region.</extracomment>
        <translation>идентификатор</translation>
    </message>
    <message>
        <source>role</source>
        <extracomment>A user&apos;s role: user or admin.</extracomment>
        <translation>роль</translation>
    </message>
    <message>
        <source>port</source>
        <extracomment>A server&apos;s port number.</extracomment>
        <translation>порт</translation>
    </message>
    <message>
        <source>flow</source>
        <extracomment>The XTLS flow of a server, a term of the Xray core.</extracomment>
        <translation>поток (flow)</translation>
    </message>
    <message>
        <source>network</source>
        <extracomment>The transport of a server (tcp), a term of the Xray core.</extracomment>
        <translation>сеть (network)</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is empty or not text.</source>
        <extracomment>%1 names a record (&quot;a user&quot;), %2 one of its members (&quot;email address&quot;).</extracomment>
        <translation>Сервис учётных записей прислал данные %1, в которых поле «%2» пустое или не является текстом.</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is not a whole number.</source>
        <extracomment>%1 names a record (&quot;a region&quot;), %2 one of its members (&quot;port&quot;).</extracomment>
        <translation>Сервис учётных записей прислал данные %1, в которых поле «%2» не является целым числом.</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is not a date and time (%3).</source>
        <extracomment>%1 names a record (&quot;a user&quot;), %2 one of its members (&quot;creation date&quot;); %3 is the text the service sent, in quotation marks.</extracomment>
        <translation>Сервис учётных записей прислал данные %1, в которых поле «%2» не является датой и временем (%3).</translation>
    </message>
    <message>
        <source>The account service sent %1 whose %2 is missing.</source>
        <extracomment>%1 names a record (&quot;a region&quot;), %2 one of its members (&quot;server address&quot;).</extracomment>
        <translation>Сервис учётных записей прислал данные %1, в которых нет поля «%2».</translation>
    </message>
    <message>
        <source>a region</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>региона</translation>
    </message>
    <message>
        <source>VPN access details</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>доступа к VPN</translation>
    </message>
    <message>
        <source>VPN access payload is missing a non-empty servers list.</source>
        <translation>В данных доступа к VPN нет непустого списка серверов.</translation>
    </message>
    <message>
        <source>a user</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>пользователя</translation>
    </message>
    <message>
        <source>Account session payload is invalid.</source>
        <translation>Данные сеанса учётной записи некорректны.</translation>
    </message>
    <message>
        <source>a session</source>
        <extracomment>A record the account service sent, as &quot;The account service sent %1 whose …&quot; names it.</extracomment>
        <translation>сеанса</translation>
    </message>
</context>
<context>
    <name>AccountSessionStore</name>
    <message>
        <source>The stored session is not valid base64.</source>
        <translation>Сохранённый сеанс не является корректной строкой base64.</translation>
    </message>
    <message>
        <source>The stored session is not a JSON object.</source>
        <translation>Сохранённый сеанс не является объектом JSON.</translation>
    </message>
    <message>
        <source>Signed out for now. %1 Your saved session is kept, and Tamrel tries again at the next start.</source>
        <extracomment>%1 is why the session&apos;s key cannot be reached now: a sentence.</extracomment>
        <translation>Сейчас вход не выполнен. %1 Сохранённый сеанс остаётся, и Tamrel попробует снова при следующем запуске.</translation>
    </message>
    <message>
        <source>Your stored settings were damaged and have been reset; a copy was kept.</source>
        <translation>Сохранённые настройки были повреждены и сброшены; их копия сохранена.</translation>
    </message>
</context>
<context>
    <name>AdminUserRow</name>
    <message>
        <source>Active</source>
        <extracomment>Pill: the account may sign in</extracomment>
        <translation>Активна</translation>
    </message>
    <message>
        <source>Disabled</source>
        <extracomment>Pill: the account may not sign in</extracomment>
        <translation>Отключена</translation>
    </message>
    <message>
        <source>Admin</source>
        <extracomment>Pill: the account&apos;s role is administrator</extracomment>
        <translation>Администратор</translation>
    </message>
    <message>
        <source>User</source>
        <extracomment>Pill: the account&apos;s role is ordinary user</extracomment>
        <translation>Пользователь</translation>
    </message>
    <message>
        <source>This account</source>
        <extracomment>Pill: the account is the one signed in here</extracomment>
        <translation>Эта учётная запись</translation>
    </message>
</context>
<context>
    <name>AesGcm</name>
    <message>
        <source>The cipher could not be set up.</source>
        <translation>Не удалось настроить шифр.</translation>
    </message>
    <message>
        <source>The system&apos;s random number generator failed.</source>
        <translation>Сбой системного генератора случайных чисел.</translation>
    </message>
    <message>
        <source>Encryption failed.</source>
        <translation>Не удалось зашифровать данные.</translation>
    </message>
    <message>
        <source>The encrypted data failed authentication.</source>
        <translation>Зашифрованные данные не прошли проверку подлинности.</translation>
    </message>
    <message>
        <source>Decryption failed.</source>
        <translation>Не удалось расшифровать данные.</translation>
    </message>
</context>
<context>
    <name>AesGcmSessionProtector</name>
    <message>
        <source>The stored session cannot be unprotected.</source>
        <translation>Не удалось снять защиту с сохранённого сеанса.</translation>
    </message>
    <message>
        <source>No place to keep the session key is available.</source>
        <translation>Нет доступного места для хранения ключа сеанса.</translation>
    </message>
</context>
<context>
    <name>CoreFailureReason</name>
    <message>
        <source>Xray could not start: %1</source>
        <extracomment>%1 is Xray&apos;s own message, in English, with its full stop.</extracomment>
        <translation>Xray не смог запуститься: %1</translation>
    </message>
</context>
<context>
    <name>CoreLogFiles</name>
    <message>
        <source>Unable to prepare the local Xray log file %1.</source>
        <translation>Не удалось подготовить локальный файл журнала Xray %1.</translation>
    </message>
</context>
<context>
    <name>CryptoLibrary</name>
    <message>
        <source>The encryption library (%1) lacks the function %2. Reinstalling Tamrel puts the right one back.</source>
        <extracomment>%1 is the library&apos;s file; %2 is the name of the function it lacks.</extracomment>
        <translation>В библиотеке шифрования (%1) нет функции %2. Переустановка Tamrel вернёт нужную библиотеку.</translation>
    </message>
    <message>
        <source>The encryption library (OpenSSL&apos;s libcrypto 3) could not be loaded: %1. Reinstalling Tamrel puts it back.</source>
        <extracomment>%1 is the system&apos;s reason, as the end of the sentence.</extracomment>
        <translation>Не удалось загрузить библиотеку шифрования (libcrypto 3 из OpenSSL): %1. Переустановка Tamrel вернёт её на место.</translation>
    </message>
</context>
<context>
    <name>DesktopBridge</name>
    <message>
        <source>The connection was cancelled.</source>
        <translation>Подключение отменено.</translation>
    </message>
    <message>
        <source>Xray ended before it opened its local entry %1.</source>
        <translation>Xray завершил работу, не успев открыть локальную точку входа %1.</translation>
    </message>
    <message>
        <source>Xray did not open its local entry %1 within %2 seconds, so the tunnel was not started. Check that no other program uses that port.</source>
        <translation>Xray не открыл локальную точку входа %1 в течение %2 с, поэтому туннель не был запущен. Проверьте, не занят ли этот порт другой программой.</translation>
    </message>
    <message>
        <source>Xray stopped accepting connections on %1, so Tamrel closed the tunnel and put your own proxy setting back.</source>
        <translation>Xray перестал принимать подключения на %1, поэтому Tamrel закрыл туннель и вернул ваши прежние настройки прокси.</translation>
    </message>
</context>
<context>
    <name>DpapiSessionProtector</name>
    <message>
        <source>The stored session cannot be unprotected.</source>
        <translation>Не удалось снять защиту с сохранённого сеанса.</translation>
    </message>
</context>
<context>
    <name>EntryPorts</name>
    <message>
        <source>Port %1 on this computer is already in use by another program, so Xray could not open Tamrel&apos;s local entry. Close that program, or choose another local port in Settings.</source>
        <translation>Порт %1 на этом компьютере уже занят другой программой, поэтому Xray не удалось открыть локальную точку входа Tamrel. Закройте эту программу или выберите другой локальный порт в настройках.</translation>
    </message>
    <message>
        <source>Port %1 on this computer is already in use by another program, so Xray could not open Tamrel&apos;s local entry (the system says: %2). Close that program, or choose another local port in Settings.</source>
        <translation>Порт %1 на этом компьютере уже занят другой программой, поэтому Xray не удалось открыть локальную точку входа Tamrel (сообщение системы: %2). Закройте эту программу или выберите другой локальный порт в настройках.</translation>
    </message>
    <message>
        <source>Port %1 on %2 is already in use by another program, so Xray could not open Tamrel&apos;s local entry. Close that program, or choose another local port in Settings.</source>
        <translation>Порт %1 на адресе %2 уже занят другой программой, поэтому Xray не удалось открыть локальную точку входа Tamrel. Закройте эту программу или выберите другой локальный порт в настройках.</translation>
    </message>
    <message>
        <source>Port %1 on %2 is already in use by another program, so Xray could not open Tamrel&apos;s local entry (the system says: %3). Close that program, or choose another local port in Settings.</source>
        <translation>Порт %1 на адресе %2 уже занят другой программой, поэтому Xray не удалось открыть локальную точку входа Tamrel (сообщение системы: %3). Закройте эту программу или выберите другой локальный порт в настройках.</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of this computer. Choose another local port in Settings.</source>
        <translation>Xray не удалось открыть локальную точку входа Tamrel на порту %1 этого компьютера. Выберите другой локальный порт в настройках.</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of this computer (the system says: %2). Choose another local port in Settings.</source>
        <translation>Xray не удалось открыть локальную точку входа Tamrel на порту %1 этого компьютера (сообщение системы: %2). Выберите другой локальный порт в настройках.</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of %2. Choose another local port in Settings.</source>
        <translation>Xray не удалось открыть локальную точку входа Tamrel на порту %1 адреса %2. Выберите другой локальный порт в настройках.</translation>
    </message>
    <message>
        <source>Xray could not open Tamrel&apos;s local entry on port %1 of %2 (the system says: %3). Choose another local port in Settings.</source>
        <translation>Xray не удалось открыть локальную точку входа Tamrel на порту %1 адреса %2 (сообщение системы: %3). Выберите другой локальный порт в настройках.</translation>
    </message>
</context>
<context>
    <name>FormDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>GnomeProxySettings</name>
    <message>
        <source>The GSettings schema %1 is not installed (package gsettings-desktop-schemas).</source>
        <translation>Схема GSettings %1 не установлена (пакет gsettings-desktop-schemas).</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 is missing or of an unexpected type.</source>
        <translation>Ключ «%1» схемы %2 отсутствует или имеет неожиданный тип.</translation>
    </message>
    <message>
        <source>Unable to read GNOME proxy settings. %1</source>
        <translation>Не удалось прочитать настройки прокси GNOME. %1</translation>
    </message>
    <message>
        <source>Unable to update GNOME proxy settings. %1</source>
        <translation>Не удалось изменить настройки прокси GNOME. %1</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 cannot be changed.</source>
        <translation>Ключ «%1» схемы %2 нельзя изменить.</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 refused its new value.</source>
        <translation>Ключ «%1» схемы %2 не принял новое значение.</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; of %2 did not keep its new value.</source>
        <translation>Ключ «%1» схемы %2 не сохранил новое значение.</translation>
    </message>
</context>
<context>
    <name>HostWindow</name>
    <message>
        <source>The folder &quot;%1&quot; with the application is missing.</source>
        <translation>Папка приложения «%1» не найдена.</translation>
    </message>
    <message>
        <source>The application library cannot be loaded: %1.</source>
        <translation>Не удалось загрузить библиотеку приложения: %1.</translation>
    </message>
    <message>
        <source>The application library &quot;%1&quot; has no entry.</source>
        <translation>В библиотеке приложения «%1» нет точки входа.</translation>
    </message>
</context>
<context>
    <name>HttpsExchange</name>
    <message>
        <source>The connection ended without an answer.</source>
        <translation>Подключение оборвалось, ответ не получен.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is larger than %L1 MiB and was refused.</source>
        <translation>Ответ сервера больше %L1 МиБ и был отклонён.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not valid %1 text.</source>
        <extracomment>%1 names a character set: UTF-8, ISO-8859-1.</extracomment>
        <translation>Ответ сервера не является корректным текстом в кодировке %1.</translation>
    </message>
</context>
<context>
    <name>Instant</name>
    <message>
        <source>Invalid date-time &quot;%1&quot;.</source>
        <extracomment>%1 is the text that is not a date and time.</extracomment>
        <translation>Некорректные дата и время: «%1».</translation>
    </message>
</context>
<context>
    <name>JsonText</name>
    <message>
        <source>Invalid JSON: nested more than %L1 levels deep</source>
        <translation>Некорректный JSON: глубина вложенности больше %L1</translation>
    </message>
    <message>
        <source>Invalid JSON %1</source>
        <extracomment>%1 is the JSON parser&apos;s own English text: where, and what it found there (&quot;at line 1, column 2: syntax error ...&quot;).</extracomment>
        <translation>Некорректный JSON %1</translation>
    </message>
    <message>
        <source>Invalid JSON: %1</source>
        <extracomment>%1 is the JSON parser&apos;s own English text.</extracomment>
        <translation>Некорректный JSON: %1</translation>
    </message>
</context>
<context>
    <name>LatencyTexts</name>
    <message>
        <source>%1 ms</source>
        <extracomment>A region&apos;s latency in milliseconds, in its list of regions.</extracomment>
        <translation>%1 мс</translation>
    </message>
</context>
<context>
    <name>LocalPortSettings</name>
    <message>
        <source>Enter a local port from %1 to %2 (Tamrel also uses the port after it).</source>
        <extracomment>%1 and %2 are the lowest and the highest port that can be entered.</extracomment>
        <translation>Введите локальный порт от %1 до %2 (Tamrel также использует следующий за ним порт).</translation>
    </message>
    <message>
        <source>“%1” is not a port Tamrel can use; enter one from %2 to %3 (Tamrel also uses the port after it).</source>
        <extracomment>%1 is what the user typed; %2 and %3 are the lowest and the highest port that can be entered.</extracomment>
        <translation>Tamrel не может использовать «%1» как порт; введите порт от %2 до %3 (Tamrel также использует следующий за ним порт).</translation>
    </message>
</context>
<context>
    <name>LoginRestore</name>
    <message>
        <source>The program&apos;s path cannot stand in an autostart entry.</source>
        <translation>Путь к программе нельзя указать в записи автозапуска.</translation>
    </message>
</context>
<context>
    <name>PreferencesStore</name>
    <message>
        <source>The damaged settings file &quot;%1&quot; cannot be moved aside.</source>
        <extracomment>%1 is the settings file&apos;s path.</extracomment>
        <translation>Не удалось переместить повреждённый файл настроек «%1».</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the settings file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>Не удалось прочитать файл настроек «%1»: %2.</translation>
    </message>
</context>
<context>
    <name>PrivateFileQt</name>
    <message>
        <source>Could not write &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>Не удалось записать «%1»: %2.</translation>
    </message>
</context>
<context>
    <name>RegionListPopup</name>
    <message>
        <source>Server region</source>
        <translation>Регион сервера</translation>
    </message>
</context>
<context>
    <name>RegionSelector</name>
    <message>
        <source>Server region</source>
        <translation>Регион сервера</translation>
    </message>
    <message>
        <source>Loading…</source>
        <extracomment>Shown in place of the region while the regions are not known yet</extracomment>
        <translation>Загрузка…</translation>
    </message>
    <message>
        <source>Switch region</source>
        <translation>Сменить регион</translation>
    </message>
</context>
<context>
    <name>RegionUsability</name>
    <message>
        <source>it has no server address</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;.</extracomment>
        <translation>у него нет адреса сервера</translation>
    </message>
    <message>
        <source>its server address “%1” holds spaces or control characters</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the address the account service sent.</extracomment>
        <translation>его адрес сервера «%1» содержит пробелы или управляющие символы</translation>
    </message>
    <message>
        <source>its server port %1 is not a valid port</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the port number the account service sent.</extracomment>
        <translation>его порт сервера %1 недопустим</translation>
    </message>
    <message>
        <source>it names no connection security, and Tamrel can only use REALITY</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;.</extracomment>
        <translation>для него не указана защита подключения, а Tamrel работает только с REALITY</translation>
    </message>
    <message>
        <source>its connection security is “%1”, but Tamrel can only use REALITY</source>
        <extracomment>What is wrong with a region, the end of &quot;The region … cannot be used: …&quot;; %1 is the security the account service named.</extracomment>
        <translation>его защита подключения — «%1», а Tamrel работает только с REALITY</translation>
    </message>
    <message>
        <source>The region “%1” cannot be used: %2. Choose another region or ask your provider.</source>
        <extracomment>%1 is the region&apos;s name; %2 is what is wrong with it, a clause (&quot;it has no server address&quot;).</extracomment>
        <translation>Регион «%1» нельзя использовать: %2. Выберите другой регион или обратитесь к своему провайдеру.</translation>
    </message>
</context>
<context>
    <name>RemoteWhitelistService</name>
    <message>
        <source>Whitelist endpoint returned invalid JSON.</source>
        <translation>Сервер белого списка вернул некорректный JSON.</translation>
    </message>
    <message>
        <source>The whitelist has not changed.</source>
        <translation>Белый список не изменился.</translation>
    </message>
    <message>
        <source>Whitelist fetch timed out after %L1 seconds.</source>
        <translation>Время ожидания загрузки белого списка истекло (%L1 с).</translation>
    </message>
    <message>
        <source>Whitelist fetch failed with HTTP %1.</source>
        <extracomment>%1 is the HTTP status code of the answer.</extracomment>
        <translation>Не удалось загрузить белый список: HTTP %1.</translation>
    </message>
</context>
<context>
    <name>SessionKeySources</name>
    <message>
        <source>The keyring (Secret Service) did not answer: %1.</source>
        <extracomment>%1 is the reason the keyring&apos;s library gave, as the end of the sentence.</extracomment>
        <translation>Связка ключей (Secret Service) не ответила: %1.</translation>
    </message>
    <message>
        <source>The keyring that holds the session key is locked.</source>
        <translation>Связка ключей, в которой хранится ключ сеанса, заблокирована.</translation>
    </message>
    <message>
        <source>The Secret Service did not store the key.</source>
        <translation>Служба Secret Service не сохранила ключ.</translation>
    </message>
    <message>
        <source>The session key file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the key file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>Не удалось прочитать файл ключа сеанса «%1»: %2.</translation>
    </message>
</context>
<context>
    <name>SessionSeal</name>
    <message>
        <source>The stored session was sealed under a key that is gone.</source>
        <translation>Сохранённый сеанс запечатан ключом, которого больше нет.</translation>
    </message>
    <message>
        <source>The session seal file &quot;%1&quot; cannot be read: %2.</source>
        <extracomment>%1 is the seal file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>Не удалось прочитать файл запечатанного сеанса «%1»: %2.</translation>
    </message>
    <message>
        <source>The stored session is not sealed.</source>
        <translation>Сохранённый сеанс не запечатан.</translation>
    </message>
    <message>
        <source>Could not delete &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>Не удалось удалить «%1»: %2.</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>Signed in as admin.</source>
        <translation>Вы вошли как администратор.</translation>
    </message>
    <message>
        <source>Signed in as %1.</source>
        <translation>Вы вошли как %1.</translation>
    </message>
    <message>
        <source>The whitelist could not be loaded: %1.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>Не удалось загрузить белый список: %1.</translation>
    </message>
    <message>
        <source>, </source>
        <extracomment>Between the names of apps in a list, except before the last: the comma of &quot;A, B and C&quot;.</extracomment>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>All the apps but the last (%1), then the last one (%2): &quot;A, B and C&quot;.</extracomment>
        <translation>%1 и %2</translation>
    </message>
    <message>
        <source>Reopen %1 if it was already open before you connected.</source>
        <extracomment>%1 names one app, or several: &quot;Firefox&quot;, &quot;Firefox and Telegram&quot;.</extracomment>
        <translation>Перезапустите %1, если открыли до подключения.</translation>
    </message>
    <message>
        <source>A VPN route is still active. Sign in to refresh access or disconnect it.</source>
        <translation>VPN-маршрут всё ещё активен. Войдите, чтобы обновить доступ, или отключитесь.</translation>
    </message>
    <message>
        <source>Connected as %1 without a whitelist, so no app is routed through the VPN yet. Disconnect and connect again to retry loading it.</source>
        <translation>Вы подключились как %1 без белого списка, поэтому ни одно приложение пока не направляется через VPN. Отключитесь и подключитесь снова, чтобы повторить загрузку списка.</translation>
    </message>
    <message>
        <source>Connected as %1. Tamrel is routing managed apps through the VPN path.</source>
        <translation>Вы подключились как %1. Tamrel направляет управляемые приложения через VPN.</translation>
    </message>
    <message>
        <source>Sign in to connect.</source>
        <translation>Войдите, чтобы подключиться.</translation>
    </message>
    <message>
        <source>Xray did not stay running.</source>
        <translation>Xray неожиданно завершил работу.</translation>
    </message>
    <message>
        <source>Connected without a whitelist, so no app is routed through the VPN yet. Disconnect and connect again to retry loading it.</source>
        <translation>Вы подключились без белого списка, поэтому ни одно приложение пока не направляется через VPN. Отключитесь и подключитесь снова, чтобы повторить загрузку списка.</translation>
    </message>
    <message>
        <source>Connected. Managed apps are routed through VPN.</source>
        <translation>Подключено. Управляемые приложения направляются через VPN.</translation>
    </message>
    <message>
        <source>The whitelist could not be updated: %1. Tamrel keeps using the one it has.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>Не удалось обновить белый список: %1. Tamrel продолжает использовать имеющийся.</translation>
    </message>
    <message>
        <source>%1 Tamrel tries again when you connect.</source>
        <extracomment>%1 is the sentence that the whitelist could not be loaded, and why.</extracomment>
        <translation>%1 Tamrel попробует снова, когда вы подключитесь.</translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>Отключено.</translation>
    </message>
    <message>
        <source>Disconnect is still in progress.</source>
        <translation>Отключение ещё не завершено.</translation>
    </message>
    <message>
        <source>The VPN connection ended on its own: %1. Apps are no longer routed through the VPN.</source>
        <extracomment>%1 is why it ended, as the end of the sentence.</extracomment>
        <translation>VPN-подключение неожиданно прервалось: %1. Приложения больше не направляются через VPN.</translation>
    </message>
    <message>
        <source>The VPN connection ended on its own. Apps are no longer routed through the VPN.</source>
        <translation>VPN-подключение неожиданно прервалось. Приложения больше не направляются через VPN.</translation>
    </message>
    <message>
        <source>Tamrel disconnected</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>Tamrel отключился</translation>
    </message>
    <message>
        <source>Signed out of Tamrel</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>Выполнен выход из Tamrel</translation>
    </message>
    <message>
        <source>%1. Sign in again to connect.</source>
        <extracomment>%1 is the account service&apos;s reason, which ends the first sentence.</extracomment>
        <translation>%1. Войдите снова, чтобы подключиться.</translation>
    </message>
    <message>
        <source>Whitelist not updated</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>Белый список не обновлён</translation>
    </message>
    <message numerus="yes">
        <source>%n regions could not be read and are not shown.</source>
        <translation>
            <numerusform>Не удалось прочитать %n регион, он не показан.</numerusform>
            <numerusform>Не удалось прочитать %n региона, они не показаны.</numerusform>
            <numerusform>Не удалось прочитать %n регионов, они не показаны.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n users could not be read and are not shown.</source>
        <translation>
            <numerusform>Не удалось прочитать данные %n пользователя, они не показаны.</numerusform>
            <numerusform>Не удалось прочитать данные %n пользователей, они не показаны.</numerusform>
            <numerusform>Не удалось прочитать данные %n пользователей, они не показаны.</numerusform>
        </translation>
    </message>
    <message>
        <source>Something went wrong.</source>
        <translation>Что-то пошло не так.</translation>
    </message>
</context>
<context>
    <name>StorageFailureTexts</name>
    <message>
        <source>Signed out, but Tamrel could not remove the saved session, so it may sign you in again at its next start; sign out again then.</source>
        <translation>Вы вышли, но Tamrel не удалось удалить сохранённый сеанс, поэтому при следующем запуске он может снова выполнить вход; тогда выйдите ещё раз.</translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could neither save its settings nor delete xray-client.json, so the account&apos;s connection details stay in preferences.json until the next successful save and in xray-client.json until the next connect.</source>
        <translation>Вы вышли, но Tamrel не удалось ни сохранить настройки, ни удалить xray-client.json, поэтому данные подключения учётной записи останутся в preferences.json до следующего успешного сохранения, а в xray-client.json — до следующего подключения.</translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could not save its settings, so the account&apos;s connection details stay in preferences.json until the next successful save.</source>
        <translation>Вы вышли, но Tamrel не удалось сохранить настройки, поэтому данные подключения учётной записи останутся в preferences.json до следующего успешного сохранения.</translation>
    </message>
    <message>
        <source>Signed out, but Tamrel could not delete xray-client.json, so the account&apos;s connection details stay in it until the next connect.</source>
        <translation>Вы вышли, но Tamrel не удалось удалить xray-client.json, поэтому данные подключения учётной записи останутся в нём до следующего подключения.</translation>
    </message>
    <message>
        <source>Tamrel could not save the session, so it signed out again at the service. %1</source>
        <extracomment>%1 is why the session could not be saved: a sentence or two.</extracomment>
        <translation>Tamrel не удалось сохранить сеанс, поэтому он снова вышел из сервиса учётных записей. %1</translation>
    </message>
    <message>
        <source>Tamrel could not save the switch to %1, so the region stays %2. %3</source>
        <extracomment>%1 and %2 are regions&apos; names in quotation marks; %3 is why the switch could not be saved.</extracomment>
        <translation>Tamrel не удалось сохранить переход на регион %1, поэтому остаётся регион %2. %3</translation>
    </message>
</context>
<context>
    <name>SystemErrorText</name>
    <message>
        <source>System error %1.</source>
        <translation>Системная ошибка %1.</translation>
    </message>
</context>
<context>
    <name>SystemProxy</name>
    <message>
        <source>Unable to persist %1 proxy settings.</source>
        <extracomment>%1 is the system whose setting it is: GNOME or Windows.</extracomment>
        <translation>Не удалось сохранить копию настроек прокси %1.</translation>
    </message>
    <message>
        <source>Unable to read persisted %1 proxy settings.</source>
        <extracomment>%1 is the system whose setting it is: GNOME or Windows.</extracomment>
        <translation>Не удалось прочитать сохранённую копию настроек прокси %1.</translation>
    </message>
    <message>
        <source>Unable to remove persisted %1 proxy settings.</source>
        <extracomment>%1 is the system whose setting it is: GNOME or Windows.</extracomment>
        <translation>Не удалось удалить сохранённую копию настроек прокси %1.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Server region</source>
        <extracomment>Tray submenu listing the regions</extracomment>
        <translation>Регион сервера</translation>
    </message>
    <message>
        <source>All regions…</source>
        <extracomment>Tray menu entry: opens the window&apos;s full region list</extracomment>
        <translation>Все регионы…</translation>
    </message>
    <message>
        <source>Show Tamrel</source>
        <translation>Показать Tamrel</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Tray menu entry: ends the program</extracomment>
        <translation>Выход</translation>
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
        <translation>Загрузка…</translation>
    </message>
    <message>
        <source>Checking the VPN server (%1)…</source>
        <translation>Проверка VPN-сервера (%1)…</translation>
    </message>
    <message>
        <source>Checking the VPN server…</source>
        <translation>Проверка VPN-сервера…</translation>
    </message>
    <message>
        <source>Connecting (%1)…</source>
        <translation>Подключение (%1)…</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Подключение…</translation>
    </message>
    <message>
        <source>Disconnecting…</source>
        <translation>Отключение…</translation>
    </message>
    <message>
        <source>Connected (%1)</source>
        <translation>Подключено (%1)</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Connected (%1), but the VPN server did not answer</source>
        <translation>Подключено (%1), но VPN-сервер не ответил</translation>
    </message>
    <message>
        <source>Connected, but the VPN server did not answer</source>
        <translation>Подключено, но VPN-сервер не ответил</translation>
    </message>
    <message>
        <source>Disconnected: %1</source>
        <translation>Отключено: %1</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Tamrel — %1</source>
        <extracomment>Tray icon tool tip: the product&apos;s name, then the tunnel&apos;s state</extracomment>
        <translation>Tamrel — %1</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <extracomment>Tray menu entry: stops the tunnel</extracomment>
        <translation>Отключиться</translation>
    </message>
    <message>
        <source>Cancel connecting</source>
        <extracomment>Tray menu entry: gives up a start the host is still waiting for</extracomment>
        <translation>Отменить подключение</translation>
    </message>
    <message>
        <source>Connect</source>
        <extracomment>Tray menu entry: starts the tunnel</extracomment>
        <translation>Подключиться</translation>
    </message>
</context>
<context>
    <name>TunnelCheckTexts</name>
    <message>
        <source>no reason was given</source>
        <extracomment>Stands for a reason, as the end of a sentence, when none was given.</extracomment>
        <translation>причина не указана</translation>
    </message>
    <message>
        <source>Checking the VPN server...</source>
        <translation>Проверка VPN-сервера...</translation>
    </message>
    <message>
        <source>Connected, but the VPN server did not answer: %1. Check your network, or disconnect and connect again, perhaps through another region.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>Подключение установлено, но VPN-сервер не ответил: %1. Проверьте сеть или отключитесь и подключитесь снова, возможно, через другой регион.</translation>
    </message>
    <message>
        <source>VPN server answered in %L1 ms</source>
        <translation>VPN-сервер ответил за %L1 мс</translation>
    </message>
    <message>
        <source>VPN server not answering</source>
        <extracomment>The title of a desktop notice.</extracomment>
        <translation>VPN-сервер не отвечает</translation>
    </message>
    <message>
        <source>Tamrel is connected, but the VPN server did not answer: %1. Apps routed through the VPN may not load. Check your network, or disconnect and connect again, perhaps through another region.</source>
        <extracomment>%1 is the reason, as the end of the sentence.</extracomment>
        <translation>Tamrel подключён, но VPN-сервер не ответил: %1. Приложения, направляемые через VPN, могут не загружаться. Проверьте сеть или отключитесь и подключитесь снова, возможно, через другой регион.</translation>
    </message>
</context>
<context>
    <name>TunnelProbe</name>
    <message>
        <source>nothing came back within 1 second</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence.</extracomment>
        <translation>ответа не было в течение 1 секунды</translation>
    </message>
    <message>
        <source>nothing came back within %1 seconds</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence; %1 is a number of seconds, perhaps with a fraction (0.6, 2.5).</extracomment>
        <translation>ответа не было в течение %1 с</translation>
    </message>
    <message>
        <source>the request failed</source>
        <extracomment>Why the VPN server did not answer, as the end of a sentence, when the HTTP client gave no reason.</extracomment>
        <translation>не удалось выполнить запрос</translation>
    </message>
</context>
<context>
    <name>VpnWorkbenchState</name>
    <message>
        <source>No VPN regions are available for this account.</source>
        <translation>Для этой учётной записи нет доступных регионов VPN.</translation>
    </message>
</context>
<context>
    <name>WhitelistAcceptance</name>
    <message>
        <source>The service sent a whitelist in a format this version of Tamrel does not read (envelope schema version %1).</source>
        <extracomment>%1 is the number of the format the service sent.</extracomment>
        <translation>Сервис прислал белый список в формате, который эта версия Tamrel не читает (версия схемы конверта %1).</translation>
    </message>
    <message>
        <source>The service sent a whitelist in a format this version of Tamrel does not read (payload schema version %1).</source>
        <extracomment>%1 is the number of the format the service sent.</extracomment>
        <translation>Сервис прислал белый список в формате, который эта версия Tamrel не читает (версия схемы данных %1).</translation>
    </message>
    <message>
        <source>The service offered an older whitelist than the one in use.</source>
        <translation>Сервис предложил белый список старше используемого.</translation>
    </message>
    <message>
        <source>The service offered another whitelist of the same date as the one in use.</source>
        <translation>Сервис предложил другой белый список с той же датой, что и используемый.</translation>
    </message>
</context>
<context>
    <name>WhitelistCrypto</name>
    <message>
        <source>The whitelist envelope&apos;s %1 is not valid base64.</source>
        <extracomment>%1 is the name of a member of the whitelist&apos;s JSON envelope (ciphertext, nonce, tag).</extracomment>
        <translation>Поле %1 конверта белого списка не является корректной строкой base64.</translation>
    </message>
    <message>
        <source>Invalid whitelist envelope JSON.</source>
        <translation>Некорректный JSON конверта белого списка.</translation>
    </message>
    <message>
        <source>Whitelist shared key must be exactly 32 bytes after base64 decode.</source>
        <translation>Общий ключ белого списка после декодирования base64 должен занимать ровно 32 байта.</translation>
    </message>
    <message>
        <source>Unsupported whitelist algorithm: %1</source>
        <extracomment>%1 is the name of the encryption the service named.</extracomment>
        <translation>Неподдерживаемый алгоритм белого списка: %1</translation>
    </message>
    <message>
        <source>The encrypted data failed authentication.</source>
        <translation>Зашифрованные данные не прошли проверку подлинности.</translation>
    </message>
    <message>
        <source>Whitelist payload hash mismatch.</source>
        <translation>Хеш данных белого списка не совпадает.</translation>
    </message>
    <message>
        <source>The whitelist payload is not valid UTF-8 text.</source>
        <translation>Данные белого списка не являются корректным текстом UTF-8.</translation>
    </message>
    <message>
        <source>Whitelist payload is not valid JSON.</source>
        <translation>Данные белого списка не являются корректным JSON.</translation>
    </message>
</context>
<context>
    <name>WhitelistModels</name>
    <message>
        <source>Invalid whitelist payload JSON.</source>
        <translation>Некорректный JSON данных белого списка.</translation>
    </message>
    <message>
        <source>Unsupported whitelist rule type: %1</source>
        <extracomment>%1 is the type of rule the service named.</extracomment>
        <translation>Неподдерживаемый тип правила белого списка: %1</translation>
    </message>
    <message>
        <source>A whitelist rule is not a JSON object.</source>
        <translation>Правило белого списка не является объектом JSON.</translation>
    </message>
    <message>
        <source>Invalid whitelist rule JSON.</source>
        <translation>Некорректный JSON правила белого списка.</translation>
    </message>
</context>
<context>
    <name>WinInetProxySettings</name>
    <message>
        <source>Unable to read Windows proxy settings. %1</source>
        <translation>Не удалось прочитать настройки прокси Windows. %1</translation>
    </message>
    <message>
        <source>Unable to update Windows proxy settings. %1</source>
        <translation>Не удалось изменить настройки прокси Windows. %1</translation>
    </message>
</context>
<context>
    <name>WindowsErrorText</name>
    <message>
        <source>Windows error %1.</source>
        <translation>Ошибка Windows %1.</translation>
    </message>
</context>
<context>
    <name>WorkbenchState</name>
    <message>
        <source>Loading local session...</source>
        <translation>Загрузка локального сеанса...</translation>
    </message>
</context>
<context>
    <name>XrayDesktopApi</name>
    <message>
        <source>The tunnel status member &quot;%1&quot; is not a text.</source>
        <extracomment>%1 is the name of a member of the status, as the program sent it.</extracomment>
        <translation>Поле «%1» состояния туннеля не является текстом.</translation>
    </message>
    <message>
        <source>The Tamrel program answered the Xray check without a description of the program.</source>
        <translation>Программа Tamrel ответила на проверку Xray без описания программы.</translation>
    </message>
    <message>
        <source>The Xray check member &quot;%1&quot; is not a text.</source>
        <extracomment>%1 is the name of a member of the answer, as the program sent it.</extracomment>
        <translation>Поле «%1» ответа на проверку Xray не является текстом.</translation>
    </message>
    <message>
        <source>The Tamrel program answered the Xray check without &quot;%1&quot;.</source>
        <extracomment>%1 is the name of a member of the answer, as the program would send it.</extracomment>
        <translation>Программа Tamrel ответила на проверку Xray без поля «%1».</translation>
    </message>
    <message>
        <source>The Tamrel program does not offer &quot;%1&quot;; reinstall Tamrel.</source>
        <extracomment>%1 is the name of what the program was asked to do.</extracomment>
        <translation>Программа Tamrel не поддерживает «%1»; переустановите Tamrel.</translation>
    </message>
    <message>
        <source>The tunnel status member &quot;restartRecommendedAppNames&quot; is not a list.</source>
        <translation>Поле «restartRecommendedAppNames» состояния туннеля не является списком.</translation>
    </message>
    <message>
        <source>The Tamrel program answered &quot;%1&quot; without a status.</source>
        <extracomment>%1 is the name of what the program was asked to do.</extracomment>
        <translation>Программа Tamrel ответила на «%1» без состояния.</translation>
    </message>
    <message>
        <source>Could not delete &quot;%1&quot;: %2.</source>
        <extracomment>%1 is a file&apos;s path; %2 is the system&apos;s reason.</extracomment>
        <translation>Не удалось удалить «%1»: %2.</translation>
    </message>
</context>
<context>
    <name>XrayLocator</name>
    <message>
        <source>Xray runtime not found: %1. Rebuild the app bundle or set a manual Xray path in setup.</source>
        <translation>Программа Xray не найдена: %1. Пересоберите пакет приложения или укажите путь к Xray вручную в настройках.</translation>
    </message>
</context>
<context>
    <name>XrayProcess</name>
    <message>
        <source>Unable to launch Xray. %1</source>
        <translation>Не удалось запустить Xray. %1</translation>
    </message>
    <message>
        <source>Unable to prepare the local Xray process. %1</source>
        <translation>Не удалось подготовить локальный процесс Xray. %1</translation>
    </message>
    <message>
        <source>Missing Xray launch arguments.</source>
        <translation>Не указаны аргументы запуска Xray.</translation>
    </message>
    <message>
        <source>Xray exited immediately.</source>
        <translation>Xray сразу же завершил работу.</translation>
    </message>
    <message>
        <source>Unable to write the local Xray config file.</source>
        <translation>Не удалось записать локальный файл конфигурации Xray.</translation>
    </message>
    <message>
        <source>Unable to monitor the local Xray process. %1</source>
        <translation>Не удалось настроить наблюдение за локальным процессом Xray. %1</translation>
    </message>
    <message>
        <source>Xray exited with status %1.</source>
        <translation>Xray завершил работу с кодом %1.</translation>
    </message>
</context>
<context>
    <name>XrayVersion</name>
    <message>
        <source>%1 does not look like Xray: it did not answer &quot;version&quot; within %2 seconds.</source>
        <extracomment>&quot;version&quot; is the command Xray was asked; it stays as it is.</extracomment>
        <translation>Файл %1 не похож на Xray: он не ответил на команду «version» в течение %2 с.</translation>
    </message>
    <message>
        <source>%1 does not look like Xray: it did not answer &quot;version&quot; with an Xray version.</source>
        <extracomment>&quot;version&quot; is the command Xray was asked; it stays as it is.</extracomment>
        <translation>Файл %1 не похож на Xray: в ответ на команду «version» он не сообщил версию Xray.</translation>
    </message>
    <message>
        <source>This Xray is version %1; Tamrel needs Xray %2 or newer.</source>
        <translation>Версия этого Xray — %1, а Tamrel нужен Xray %2 или новее.</translation>
    </message>
</context>
<context>
    <name>tamrel::ConnectAtStartSetting</name>
    <message>
        <source>Tamrel could not store this setting, so nothing changed. %1</source>
        <extracomment>%1 is why the setting could not be stored: a sentence or two.</extracomment>
        <translation>Tamrel не удалось сохранить этот параметр, поэтому ничего не изменилось. %1</translation>
    </message>
</context>
<context>
    <name>tamrel::LocalPortSettings</name>
    <message>
        <source>Tamrel could not store the port, so nothing changed. %1</source>
        <extracomment>%1 is why the port could not be stored: a sentence or two.</extracomment>
        <translation>Tamrel не удалось сохранить порт, поэтому ничего не изменилось. %1</translation>
    </message>
</context>
<context>
    <name>tamrel::StartWithSessionSettings</name>
    <message>
        <source>Tamrel could not set itself to start when you log in: %1</source>
        <extracomment>%1 is the system&apos;s reason, a sentence.</extracomment>
        <translation>Tamrel не удалось настроить свой запуск при входе в систему: %1</translation>
    </message>
    <message>
        <source>Tamrel could not stop starting when you log in: %1</source>
        <translation>Tamrel не удалось отключить свой запуск при входе в систему: %1</translation>
    </message>
</context>
<context>
    <name>tamrel::VpnWorkbenchState</name>
    <message>
        <source>The stored settings are still loading; try again in a moment.</source>
        <translation>Сохранённые настройки ещё загружаются; попробуйте ещё раз чуть позже.</translation>
    </message>
    <message>
        <source>Email and password are required.</source>
        <translation>Введите адрес электронной почты и пароль.</translation>
    </message>
    <message>
        <source>Admin tools are ready.</source>
        <translation>Инструменты администратора готовы.</translation>
    </message>
    <message>
        <source>Account ready. Connect when you want to start routing.</source>
        <translation>Учётная запись готова. Подключитесь, когда захотите направлять трафик через VPN.</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>Вход...</translation>
    </message>
    <message>
        <source>Signed out.</source>
        <translation>Вы вышли.</translation>
    </message>
    <message>
        <source>Signing out...</source>
        <translation>Выход...</translation>
    </message>
    <message>
        <source>Password updated.</source>
        <translation>Пароль обновлён.</translation>
    </message>
    <message>
        <source>Updating password...</source>
        <translation>Обновление пароля...</translation>
    </message>
    <message>
        <source>Sign in before connecting.</source>
        <translation>Войдите, прежде чем подключаться.</translation>
    </message>
    <message>
        <source>No VPN regions are available for this account.</source>
        <translation>Для этой учётной записи нет доступных регионов VPN.</translation>
    </message>
    <message>
        <source>Loading the whitelist...</source>
        <translation>Загрузка белого списка...</translation>
    </message>
    <message>
        <source>Preparing VPN via %1...</source>
        <extracomment>%1 is the name of the region the VPN connection goes through.</extracomment>
        <translation>Подготовка VPN через %1...</translation>
    </message>
    <message>
        <source>Starting Xray...</source>
        <translation>Запуск Xray...</translation>
    </message>
    <message>
        <source>Refreshing VPN access...</source>
        <translation>Обновление доступа к VPN...</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <extracomment>The status line while the VPN connection is being stopped.</extracomment>
        <translation>Остановка...</translation>
    </message>
    <message>
        <source>User created.</source>
        <translation>Пользователь создан.</translation>
    </message>
    <message>
        <source>Creating user...</source>
        <translation>Создание пользователя...</translation>
    </message>
    <message>
        <source>Disabling %1...</source>
        <extracomment>%1 is the e-mail address of the account being disabled.</extracomment>
        <translation>Отключение учётной записи %1...</translation>
    </message>
    <message>
        <source>Enabling %1...</source>
        <extracomment>%1 is the e-mail address of the account being enabled.</extracomment>
        <translation>Включение учётной записи %1...</translation>
    </message>
    <message>
        <source>%1 disabled.</source>
        <extracomment>%1 is the e-mail address of the account just disabled.</extracomment>
        <translation>Учётная запись %1 отключена.</translation>
    </message>
    <message>
        <source>%1 enabled.</source>
        <extracomment>%1 is the e-mail address of the account just enabled.</extracomment>
        <translation>Учётная запись %1 включена.</translation>
    </message>
    <message>
        <source>Password reset for %1.</source>
        <translation>Пароль для %1 сброшен.</translation>
    </message>
    <message>
        <source>Resetting password for %1...</source>
        <translation>Сброс пароля для %1...</translation>
    </message>
</context>
<context>
    <name>tamrel::XrayProgramSettings</name>
    <message>
        <source>The chosen file is not used. %1</source>
        <extracomment>%1 is why the chosen file cannot be the Xray program: a sentence or two.</extracomment>
        <translation>Выбранный файл не будет использоваться. %1</translation>
    </message>
    <message>
        <source>Tamrel could not store the choice, so nothing changed.</source>
        <translation>Tamrel не удалось сохранить выбор, поэтому ничего не изменилось.</translation>
    </message>
    <message>
        <source>Tamrel could not store the change, so nothing changed.</source>
        <translation>Tamrel не удалось сохранить изменение, поэтому ничего не изменилось.</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminPasswordResetDialog</name>
    <message>
        <source>Reset password for %1</source>
        <translation>Сброс пароля для %1</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Новый пароль</translation>
    </message>
    <message>
        <source>Reset</source>
        <extracomment>Button: sets the account&apos;s new password</extracomment>
        <translation>Сбросить</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUserRow</name>
    <message>
        <source>Reset password</source>
        <translation>Сбросить пароль</translation>
    </message>
    <message>
        <source>Disable</source>
        <extracomment>Button: stops the account from signing in</extracomment>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Created %1</source>
        <extracomment>The account&apos;s creation date</extracomment>
        <translation>Создана %1</translation>
    </message>
    <message>
        <source>Status</source>
        <extracomment>Fact label: whether the account is active</extracomment>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Role</source>
        <extracomment>Fact label: administrator or user</extracomment>
        <translation>Роль</translation>
    </message>
    <message>
        <source>Created</source>
        <extracomment>Fact label: the account&apos;s creation date</extracomment>
        <translation>Создана</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>Accessible name of a fact: its label, then its value</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Enable</source>
        <extracomment>Button: lets the account sign in again</extracomment>
        <translation>Включить</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUsersCard</name>
    <message>
        <source>Create user</source>
        <translation>Создать пользователя</translation>
    </message>
    <message>
        <source>Filter by email</source>
        <translation>Фильтр по эл. почте</translation>
    </message>
    <message>
        <source>Filter users by email</source>
        <translation>Фильтровать пользователей по адресу электронной почты</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Пользователи</translation>
    </message>
    <message>
        <source>No users loaded yet.</source>
        <translation>Пользователи ещё не загружены.</translation>
    </message>
    <message>
        <source>No account matches “%1”.</source>
        <translation>Нет учётных записей, соответствующих «%1».</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::AdminUsersPage</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Manage users</source>
        <translation>Управление пользователями</translation>
    </message>
    <message>
        <source>Refreshing</source>
        <translation>Обновление</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::ConnectAtStartRow</name>
    <message>
        <source>Connect at start</source>
        <translation>Подключение при запуске</translation>
    </message>
    <message>
        <source>When Tamrel starts signed in, it connects to the region you used last. If that connect fails, Tamrel waits for you.</source>
        <translation>Если при запуске Tamrel вход уже выполнен, он подключается к региону, который вы использовали последним. Если подключиться не удалось, Tamrel ждёт ваших действий.</translation>
    </message>
    <message>
        <source>Connect when Tamrel starts</source>
        <translation>Подключаться при запуске Tamrel</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::CreateUserDialog</name>
    <message>
        <source>Create user</source>
        <translation>Создать пользователя</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>Адрес электронной почты</translation>
    </message>
    <message>
        <source>Temporary password</source>
        <translation>Временный пароль</translation>
    </message>
    <message>
        <source>User</source>
        <extracomment>Role of a new account: an ordinary user</extracomment>
        <translation>Пользователь</translation>
    </message>
    <message>
        <source>Admin</source>
        <extracomment>Role of a new account: an administrator</extracomment>
        <translation>Администратор</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Роль</translation>
    </message>
    <message>
        <source>Create</source>
        <extracomment>Button: creates the account</extracomment>
        <translation>Создать</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::DiagnosticsDialog</name>
    <message>
        <source>Diagnostics</source>
        <translation>Диагностика</translation>
    </message>
    <message>
        <source>Hide my e-mail</source>
        <translation>Скрыть мой адрес почты</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Save report…</source>
        <translation>Сохранить отчёт…</translation>
    </message>
    <message>
        <source>Copy report</source>
        <translation>Копировать отчёт</translation>
    </message>
    <message>
        <source>Diagnostics report</source>
        <translation>Диагностический отчёт</translation>
    </message>
    <message>
        <source>Asking Tamrel&apos;s host for the core&apos;s logs...</source>
        <translation>Запрос журналов ядра у основной программы Tamrel...</translation>
    </message>
    <message>
        <source>Saving the report...</source>
        <translation>Сохранение отчёта...</translation>
    </message>
    <message>
        <source>The report was not saved. %1</source>
        <translation>Отчёт не сохранён. %1</translation>
    </message>
    <message>
        <source>Report saved to %1.</source>
        <translation>Отчёт сохранён в %1.</translation>
    </message>
    <message>
        <source>Report copied.</source>
        <translation>Отчёт скопирован.</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::DiagnosticsRow</name>
    <message>
        <source>Diagnostics</source>
        <translation>Диагностика</translation>
    </message>
    <message>
        <source>What to send along when Tamrel misbehaves: its version, the core, the tunnel and the core&apos;s last log lines, without your password or keys.</source>
        <translation>Что приложить к сообщению, если Tamrel работает неправильно: его версия, сведения о ядре и туннеле и последние строки журнала ядра — без вашего пароля и ключей.</translation>
    </message>
    <message>
        <source>Show diagnostics…</source>
        <translation>Показать диагностику…</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::InWindowFileDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Имя файла</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageRow</name>
    <message>
        <source>System</source>
        <extracomment>The language choice that follows the system&apos;s language</extracomment>
        <translation>Системный</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>The language of Tamrel&apos;s window, tray and notices. System follows the language your system is set to.</source>
        <translation>Язык окна Tamrel, меню в трее и уведомлений. «Системный» — язык, выбранный в вашей системе.</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LanguageSetting</name>
    <message>
        <source>Tamrel could not store the language for its next start: %1</source>
        <translation>Tamrel не удалось сохранить язык для следующего запуска: %1</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::LocalPortRow</name>
    <message>
        <source>Local port</source>
        <translation>Локальный порт</translation>
    </message>
    <message>
        <source>Where the apps Tamrel routes reach the tunnel on this computer; Tamrel also uses the next port. Change it when another program needs this one.</source>
        <translation>Порт, через который приложения, направляемые Tamrel, подключаются к туннелю на этом компьютере; Tamrel также использует следующий порт. Измените его, если этот порт нужен другой программе.</translation>
    </message>
    <message>
        <source>Port</source>
        <extracomment>Field label: the local port number</extracomment>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Apply</source>
        <extracomment>Button: stores the typed port</extracomment>
        <translation>Применить</translation>
    </message>
    <message>
        <source>A change here takes effect at the next connect.</source>
        <translation>Изменение вступит в силу при следующем подключении.</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::PasswordChangeDialog</name>
    <message>
        <source>Change password</source>
        <translation>Смена пароля</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>Текущий пароль</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Новый пароль</translation>
    </message>
    <message>
        <source>Update</source>
        <extracomment>Button: changes the password</extracomment>
        <translation>Сменить</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::ProgressSpinner</name>
    <message>
        <source>Working</source>
        <extracomment>Accessible name of a busy indicator</extracomment>
        <translation>Выполняется</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::RegionListModel</name>
    <message>
        <source>%1, %2</source>
        <extracomment>Accessible text of a region: its name, then its round-trip time</extracomment>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SaveReportDialog</name>
    <message>
        <source>Save the diagnostics report</source>
        <translation>Сохранение диагностического отчёта</translation>
    </message>
    <message>
        <source>Save</source>
        <extracomment>Button: saves the report under the chosen name</extracomment>
        <translation>Сохранить</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SettingsPanel</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SignedInCard</name>
    <message>
        <source>Connect</source>
        <extracomment>Button: starts the tunnel</extracomment>
        <translation>Подключиться</translation>
    </message>
    <message>
        <source>Password</source>
        <extracomment>Button: opens the change of the account&apos;s password</extracomment>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Manage users</source>
        <translation>Пользователи</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <extracomment>Button: stops the tunnel</extracomment>
        <translation>Отключиться</translation>
    </message>
    <message>
        <source>Cancel connecting</source>
        <extracomment>Button: gives up a start the host is still waiting for</extracomment>
        <translation>Отменить подключение</translation>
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
        <translation>Войти</translation>
    </message>
    <message>
        <source>Use your Orvaldmoor account to unlock the managed route.</source>
        <translation>Войдите с учётной записью Orvaldmoor, чтобы открыть управляемый маршрут.</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>Адрес электронной почты</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Disconnect local route</source>
        <translation>Отключить локальный маршрут</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::StartWithSessionRow</name>
    <message>
        <source>Start with your session</source>
        <translation>Запуск при входе в систему</translation>
    </message>
    <message>
        <source>Tamrel starts in the tray when you log in to this computer, or shows its window where there is no tray.</source>
        <translation>Tamrel запускается в трее, когда вы входите в систему на этом компьютере, или показывает своё окно, если трея нет.</translation>
    </message>
    <message>
        <source>Start Tamrel when I log in</source>
        <translation>Запускать Tamrel при входе в систему</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::SystemTray</name>
    <message>
        <source>Connect</source>
        <extracomment>Tray menu entry: starts the tunnel</extracomment>
        <translation>Подключиться</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::WindowChromeBar</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Sign in</source>
        <extracomment>Shown in place of the account&apos;s e-mail while no one is signed in</extracomment>
        <translation>Войти</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::XrayProgramDialog</name>
    <message>
        <source>Choose the Xray program</source>
        <translation>Выбор программы Xray</translation>
    </message>
    <message>
        <source>Choose</source>
        <extracomment>Button: takes the selected file as the Xray program</extracomment>
        <translation>Выбрать</translation>
    </message>
</context>
<context>
    <name>tamrel::ui::XrayProgramRow</name>
    <message>
        <source>Xray program</source>
        <translation>Программа Xray</translation>
    </message>
    <message>
        <source>The Xray core that carries the tunnel. Tamrel runs the copy it ships with unless you choose another.</source>
        <translation>Ядро Xray, на котором работает туннель. Tamrel запускает поставляемую с ним копию, если вы не выберете другую.</translation>
    </message>
    <message>
        <source>Choose…</source>
        <extracomment>Button: picks another Xray program file</extracomment>
        <translation>Выбрать…</translation>
    </message>
    <message>
        <source>Use the bundled copy</source>
        <translation>Использовать встроенную копию</translation>
    </message>
    <message>
        <source>Checking the Xray program...</source>
        <translation>Проверка программы Xray...</translation>
    </message>
    <message>
        <source>Version %1, chosen here.</source>
        <translation>Версия %1, выбрана здесь.</translation>
    </message>
    <message>
        <source>Version %1, found by Tamrel: the bundled copy, else the search path.</source>
        <translation>Версия %1, найдена Tamrel: встроенная копия, а если её нет — в путях поиска.</translation>
    </message>
    <message>
        <source>No usable Xray program was found.</source>
        <translation>Подходящая программа Xray не найдена.</translation>
    </message>
    <message>
        <source>A change here takes effect at the next connect.</source>
        <translation>Изменение вступит в силу при следующем подключении.</translation>
    </message>
</context>
</TS>
