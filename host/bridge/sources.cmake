# The host bridge's sources, as paths relative to this folder: one list for the main build
# (CMakeLists.txt here) and the Windows backend cross-built on its own (cmake/win32/).

# Written once over the platform seams.
set(HOST_BRIDGE_SOURCES
    bridge_texts.cpp
    socks_endpoint.cpp
    lenient_integer.cpp
    output_drain.cpp
    core_failure_reason.cpp
    xray_locator.cpp
    xray_version.cpp
    xray_process.cpp
    proxy_settings_backend.cpp
    proxy_state_file.cpp
    system_proxy.cpp
    core_record.cpp
    core_environment.cpp
    core_log_tail.cpp
    core_log_files.cpp
    core_readiness.cpp
    entry_ports.cpp
    bridge_thread.cpp
)
# The channel's dispatch, which needs the engine; the cross-built backend has none.
set(HOST_BRIDGE_ENGINE_SOURCES
    desktop_bridge.cpp
)

# The seams' bodies.
set(HOST_BRIDGE_LINUX_SOURCES
    linux/child_process.cpp
    linux/entry_probe.cpp
    linux/environment_variable.cpp
    linux/exit_watch.cpp
    linux/host_data_folder.cpp
    linux/output_drain.cpp
    linux/login_restore.cpp
    linux/owned_handle.cpp
    linux/process_identity.cpp
    linux/system_error_text.cpp
    linux/xray_locator.cpp
    linux/gnome_proxy_settings.cpp
)
set(HOST_BRIDGE_WIN32_SOURCES
    win32/child_process.cpp
    win32/entry_probe.cpp
    win32/exit_watch.cpp
    win32/host_data_folder.cpp
    win32/login_restore.cpp
    win32/output_drain.cpp
    win32/owned_handle.cpp
    win32/path_text.cpp
    win32/process_identity.cpp
    win32/title_bar_theme.cpp
    win32/windows_text.cpp
    win32/wininet_proxy_settings.cpp
    win32/xray_locator.cpp
)
# The system libraries the Win32 bodies call.
set(HOST_BRIDGE_WIN32_LIBRARIES wininet shell32 ole32 dwmapi advapi32 ws2_32)
