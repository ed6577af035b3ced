/* test scaffolding: stands in for java.exe under Wine. It records where it ran and the arguments
   it got, in the ANSI code page ("arg") and as the UTF-16 it was really given, written in UTF-8
   ("warg"), then acts as the parser would on each text, by what the text asks for:
   "fail <n>" ends with status n, "crash" ends with an access violation, "sleep <ms>" waits, and
   anything else is echoed as a placeholder tree. It fails like java without its class path
   when stanford-parser.jar is not in the working folder. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
/* after windows.h, which it needs */
#include <shellapi.h>

static void Record(int argc, char** argv) {
  const char* path = getenv("QUILLMARK_JAVA_RECORD");
  if (!path) return;
  FILE* record = fopen(path, "ab");
  if (!record) return;
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  fprintf(record, "folder %s\n", folder);
  for (int i = 1; i < argc; ++i) fprintf(record, "arg %s\n", argv[i]);
  int wideCount = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  for (int i = 1; wide && i < wideCount; ++i) {
    char utf8[4 * MAX_PATH];
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8, sizeof utf8, NULL, NULL);
    fprintf(record, "warg %s\n", length > 0 ? utf8 : "(too long)");
  }
  if (wide) LocalFree(wide);
  fprintf(record, "end\n");
  fclose(record);
}

int main(int argc, char** argv) {
  Record(argc, argv);
  if (GetFileAttributesA("stanford-parser.jar") == INVALID_FILE_ATTRIBUTES) {
    fprintf(stderr, "Error: Could not find or load main class\n");
    return 1;
  }
  /* java -mx1000m -cp <class path> <class> -outputFormat <formats> <model> <texts...> */
  for (int i = 8; i < argc; ++i) {
    FILE* text = fopen(argv[i], "rb");
    if (!text) {
      fprintf(stderr, "java.io.FileNotFoundException: %s\n", argv[i]);
      return 1;
    }
    char content[256] = "";
    const size_t length = fread(content, 1, sizeof content - 1, text);
    content[length] = '\0';
    fclose(text);
    if (strncmp(content, "fail ", 5) == 0) return atoi(content + 5);
    if (strncmp(content, "crash", 5) == 0) *(volatile int*)0 = 0;
    if (strncmp(content, "sleep ", 6) == 0) Sleep((DWORD)atoi(content + 6));
    printf("(ROOT %s)\n", content);
  }
  return 0;
}
