; The browser host in the installer: KelvaraBrowserHost.exe and its manifest
; com.kelvara.browser_host.json are files of the installation folder (cmake --install puts them
; there, with the extension in extension\); these macros register the manifest for the current
; user with Chrome, Edge and Chromium, and remove the registration. The manifest's "path" is
; relative, so it names the host beside it wherever the folder is.
;
;   !include "browserhost\browser_host.nsh"
;   Section ...            (after the files)   !insertmacro KelvaraRegisterBrowserHost
;   Section "Uninstall"                         !insertmacro KelvaraUnregisterBrowserHost
;
; The extension itself comes from the browser's extension store, or on a test machine from
; $INSTDIR\extension loaded unpacked: an installer cannot add an extension to the user's browser.

!define KELVARA_BROWSER_HOST_NAME "com.kelvara.browser_host"

!macro KelvaraRegisterBrowserHost
  WriteRegStr HKCU "Software\Google\Chrome\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}" "" "$INSTDIR\${KELVARA_BROWSER_HOST_NAME}.json"
  WriteRegStr HKCU "Software\Microsoft\Edge\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}" "" "$INSTDIR\${KELVARA_BROWSER_HOST_NAME}.json"
  WriteRegStr HKCU "Software\Chromium\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}" "" "$INSTDIR\${KELVARA_BROWSER_HOST_NAME}.json"
!macroend

!macro KelvaraUnregisterBrowserHost
  DeleteRegKey HKCU "Software\Google\Chrome\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}"
  DeleteRegKey HKCU "Software\Microsoft\Edge\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}"
  DeleteRegKey HKCU "Software\Chromium\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}"
!macroend
