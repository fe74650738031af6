; The browser host in the installer: KelvaraBrowserHost.exe and its manifest beside the other
; programs, and the manifest registered for the current user with Chrome, Edge and Chromium.
; The manifest's "path" is relative, so it names the host in the folder it is installed in.
;
;   !include "browserhost\browser_host.nsh"
;   Section ...   !insertmacro KelvaraInstallBrowserHost "<folder with the built files>"
;   Section "Uninstall"   !insertmacro KelvaraUninstallBrowserHost
;
; The extension itself comes from the browser's extension store (or, for a test machine, the
; folder browserhost\extension loaded unpacked): a browser installs no extension for the user.

!define KELVARA_BROWSER_HOST_NAME "com.kelvara.browser_host"

!macro KelvaraInstallBrowserHost SOURCE_DIR
  SetOutPath "$INSTDIR"
  File "${SOURCE_DIR}\KelvaraBrowserHost.exe"
  File "${SOURCE_DIR}\${KELVARA_BROWSER_HOST_NAME}.json"
  WriteRegStr HKCU "Software\Google\Chrome\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}" "" "$INSTDIR\${KELVARA_BROWSER_HOST_NAME}.json"
  WriteRegStr HKCU "Software\Microsoft\Edge\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}" "" "$INSTDIR\${KELVARA_BROWSER_HOST_NAME}.json"
  WriteRegStr HKCU "Software\Chromium\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}" "" "$INSTDIR\${KELVARA_BROWSER_HOST_NAME}.json"
!macroend

!macro KelvaraUninstallBrowserHost
  DeleteRegKey HKCU "Software\Google\Chrome\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}"
  DeleteRegKey HKCU "Software\Microsoft\Edge\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}"
  DeleteRegKey HKCU "Software\Chromium\NativeMessagingHosts\${KELVARA_BROWSER_HOST_NAME}"
  Delete "$INSTDIR\${KELVARA_BROWSER_HOST_NAME}.json"
  Delete "$INSTDIR\KelvaraBrowserHost.exe"
!macroend
