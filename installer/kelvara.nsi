; setup.exe: the Windows installer of the Kelvara client. Installs the installation folder for the
; whole machine, records the installed version for the launcher under the installing user, and
; writes the uninstall entry whose "LogFile" names the list of installed files inside the
; installation folder: the launcher removes that folder's files when it finds the client damaged.
; Built by installer/make_setup.sh, which defines VERSION, PRODUCT_GUID, OUTFILE and the two
; generated file lists FILES_INSTALL and FILES_UNINSTALL.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; The launcher runs a full client only when its name holds "setup.exe"; Windows applies its
; installer compatibility rules to such names, which an installer asking for admin rights wants.
!pragma warning disable 9000

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include "${__FILEDIR__}/../browserhost/browser_host.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\{${PRODUCT_GUID}}"
!define VERSION_KEY "Software\Kelvara\Kelvara"
!define LOG_NAME "install.log"

Name "Kelvara"
Caption "Kelvara ${VERSION} 설치"
UninstallCaption "Kelvara 제거"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kelvara"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
AllowSkipFiles off
ShowInstDetails show
ShowUninstDetails show
BrandingText "Kelvara ${VERSION}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Korean"

VIProductVersion "1.0.0.0"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductName" "Kelvara"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileDescription" "Kelvara 설치"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "LegalCopyright" "Kelvara"

Var Log

; The launcher downloads a full client into "<installation>\Download" and runs it from there
; without arguments: the client then goes back where that launcher is, unless a folder was given
; with /D= (which is already in $INSTDIR, so only the defaults are replaced).
Function .onInit
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $INSTDIR == "$PROGRAMFILES64\Kelvara"
  ${OrIf} $INSTDIR == $0
    ${GetFileName} "$EXEDIR" $1
    ${GetParent} "$EXEDIR" $2
    ${If} $1 == "Download"
    ${AndIf} ${FileExists} "$2\Kelvara.exe"
      StrCpy $INSTDIR "$2"
    ${EndIf}
  ${EndIf}
FunctionEnd

; The programs' files are replaced only while none of them runs. A launcher that downloaded this
; installer holds its mutex until it has ended, which it does right after starting it: waited for
; a while. A running client is the user's to end.
!macro WaitForMutexFree NAME TEXT WAIT_MS
  StrCpy $R1 0
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${NAME}") p .R0'
    ${If} $R0 == 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R0)'
    ${If} $R1 >= ${WAIT_MS}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${TEXT}" /SD IDCANCEL IDRETRY +2
      Abort "${TEXT}"
      StrCpy $R1 0
    ${EndIf}
    Sleep 100
    IntOp $R1 $R1 + 100
  ${Loop}
!macroend

; One installed file: written, and named in the log (a path below the installation folder).
!macro InstallFile SOURCE RELATIVE
  File "/oname=$INSTDIR\${RELATIVE}" "${SOURCE}"
  FileWrite $Log "${RELATIVE}$\r$\n"
!macroend

Section "Kelvara" SecMain
  SectionIn RO
  SetOverwrite on
  !insertmacro WaitForMutexFree "KelvaraPatcher" "Kelvara 업데이트가 실행 중입니다. 끝난 뒤 다시 시도해 주십시오." 20000
  !insertmacro WaitForMutexFree "KelvaraClientProgram" "Kelvara가 실행 중입니다. Kelvara를 종료한 뒤 다시 시도해 주십시오." 0
  CreateDirectory "$INSTDIR"
  ClearErrors
  FileOpen $Log "$INSTDIR\${LOG_NAME}" w
  ${If} ${Errors}
    Abort "$INSTDIR\${LOG_NAME}"
  ${EndIf}
  SetOutPath "$INSTDIR"
  !include "${FILES_INSTALL}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  FileWrite $Log "uninstall.exe$\r$\n"
  FileWrite $Log "${LOG_NAME}$\r$\n"
  FileClose $Log
  ; Chrome, Edge and Chromium find the browser host through these keys.
  !insertmacro KelvaraRegisterBrowserHost

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Kelvara"
  CreateShortcut "$SMPROGRAMS\Kelvara\Kelvara.lnk" "$INSTDIR\Kelvara.exe" "" "$INSTDIR\Kelvara.exe" 0
  CreateShortcut "$SMPROGRAMS\Kelvara\Kelvara 제거.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kelvara"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Kelvara"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Kelvara.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "LogFile" "$INSTDIR\${LOG_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The launcher asks the service with this version and starts the client when it is current.
  WriteRegStr HKCU "${VERSION_KEY}" "Version" "${VERSION}"
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; Removes what the installer wrote; the user's own stores (in the user's application data) stay.
Section "Uninstall"
  !insertmacro WaitForMutexFree "KelvaraClientProgram" "Kelvara가 실행 중입니다. Kelvara를 종료한 뒤 다시 시도해 주십시오." 0
  !include "${FILES_UNINSTALL}"
  Delete "$INSTDIR\${LOG_NAME}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /r "$INSTDIR\Download"
  RMDir "$INSTDIR"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Kelvara\Kelvara.lnk"
  Delete "$SMPROGRAMS\Kelvara\Kelvara 제거.lnk"
  RMDir "$SMPROGRAMS\Kelvara"
  DeleteRegValue HKCU "${VERSION_KEY}" "Version"
  !insertmacro KelvaraUnregisterBrowserHost
  ; The entry goes last: an uninstallation cut short can be run again from it.
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
