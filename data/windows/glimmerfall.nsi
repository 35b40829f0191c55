; The Windows installer of Glimmerfall, made by makensis with these defines
; (data/windows/CMakeLists.txt): SCR, the glimmerfall.scr to install; OUTFILE;
; ICON, the program's icon as an icon file;
; VERSION and VERSION_QUAD (1.0 and 1.0.0.0); MAKER and COPYRIGHT, as the
; About window's notice has them.
;
; It puts glimmerfall.scr where Windows looks for screensavers: the system
; folder, which for a 32-bit program on 64-bit Windows is SysWOW64. Its
; uninstaller, in its own folder under Program Files, is listed under
; Add/Remove Programs. Silent with /S, which also makes Glimmerfall the
; current screensaver (the second component, on by default).

Unicode true
; The same inputs make the same installer: no file times are stored.
SetDateSave off
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerfall"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "Glimmerfall"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES\Glimmerfall"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "Glimmerfall"
VIAddVersionKey /LANG=1033 "FileDescription" "Glimmerfall Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

; The screensaver's folder and its full name.
Var ScrDir
Var Scr

!macro FindScreensaverFolder
  ; A 32-bit screensaver belongs in SysWOW64 on 64-bit Windows; the name
  ; written to the registry must say so, as 64-bit programs read it.
  ${If} ${RunningX64}
    StrCpy $ScrDir "$WINDIR\SysWOW64"
  ${Else}
    StrCpy $ScrDir "$SYSDIR"
  ${EndIf}
  StrCpy $Scr "$ScrDir\glimmerfall.scr"
!macroend

Function .onInit
  !insertmacro FindScreensaverFolder
FunctionEnd

Function un.onInit
  !insertmacro FindScreensaverFolder
FunctionEnd

ComponentText "Glimmerfall goes into the system folder, where the Screen Saver settings list it."
Page components
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Glimmerfall screensaver" SecFiles
  SectionIn RO
  SetOutPath "$ScrDir"
  File "/oname=glimmerfall.scr" "${SCR}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Glimmerfall"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$Scr"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Make Glimmerfall the current screensaver" SecCurrent
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$Scr"
SectionEnd

Section "Uninstall"
  ; The current screensaver goes only while it is still ours; the settings
  ; dialog may have written the short form of the name.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  GetFullPathName /SHORT $1 "$Scr"
  ${If} $0 != ""
    ${If} $0 == $Scr
    ${OrIf} $0 == $1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}
  Delete "$Scr"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
