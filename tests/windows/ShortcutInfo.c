/* test scaffolding: prints what a Windows shortcut (.lnk) holds, read through the shell's own
   IShellLink, one "name value" line each, in UTF-8. */
#define COBJMACROS
#include <windows.h>
/* after windows.h, which it builds on */
#include <shlobj.h>
#include <stdio.h>

static void Print(const char* name, const wchar_t* value) {
  char utf8[4 * MAX_PATH] = "";
  WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, NULL, NULL);
  printf("%s %s\n", name, utf8);
}

int main(void) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 2) {
    fprintf(stderr, "usage: shortcut-info <shortcut.lnk>\n");
    return 2;
  }
  IShellLinkW* link = NULL;
  IPersistFile* file = NULL;
  if (FAILED(CoInitialize(NULL)) ||
      FAILED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW,
                              (void**)&link)) ||
      FAILED(IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void**)&file)) ||
      FAILED(IPersistFile_Load(file, argv[1], STGM_READ))) {
    fprintf(stderr, "cannot read the shortcut\n");
    return 1;
  }
  wchar_t value[MAX_PATH] = L"";
  int icon = 0;
  IShellLinkW_GetPath(link, value, MAX_PATH, NULL, 0);
  Print("target", value);
  IShellLinkW_GetArguments(link, value, MAX_PATH);
  Print("arguments", value);
  IShellLinkW_GetWorkingDirectory(link, value, MAX_PATH);
  Print("folder", value);
  IShellLinkW_GetIconLocation(link, value, MAX_PATH, &icon);
  Print("icon", value);
  printf("icon index %d\n", icon);
  return 0;
}
