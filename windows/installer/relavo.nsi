; The Windows installer: a per-user install without elevation under the user's programs folder,
; with the start-menu shortcut that Windows needs to show the program's notifications.
; Built by build_installer.sh, which passes APP_DIR (the gathered program), VERSION (1.0.0+1),
; VERSION_NUMBERS (1.0.0.1), ICON and OUT_FILE.
; A 64-bit installer for the 64-bit program.
Target amd64-unicode
SetCompressor /SOLID lzma

Name "Relavo"
OutFile "${OUT_FILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Relavo"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "Relavo ${VERSION}"

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey "ProductName" "Relavo"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "Relavo"
VIAddVersionKey "FileDescription" "Relavo Setup"
VIAddVersionKey "LegalCopyright" "Copyright (C) Relavo. All rights reserved."

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Relavo"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Relavo"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${APP_DIR}/Relavo.exe"
  File /r "${APP_DIR}/data"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; The same shortcut the program would make for its notifications, so there is only one.
  CreateShortCut "$SMPROGRAMS\Relavo.lnk" "$INSTDIR\Relavo.exe" "" "$INSTDIR\Relavo.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Relavo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Relavo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Relavo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Start at login points at the program that goes now.
  DeleteRegValue HKCU "${RUN_KEY}" "Relavo"
  Delete "$SMPROGRAMS\Relavo.lnk"
  ; Only what the installer put there: the folder may have been chosen with other files in it.
  RMDir /r "$INSTDIR\data"
  Delete "$INSTDIR\Relavo.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
