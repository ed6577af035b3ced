/* test scaffolding: stands in for java.exe under Wine. It records where it ran (in UTF-8) and the
   arguments it got, in the ANSI code page ("arg") and as the UTF-16 it was really given, written
   in UTF-8 ("warg"), then acts as the parser would on each text, by what the text asks for:
   "fail <n>" ends with status n, "crash" ends with an access violation, "sleep <ms>" waits, and
   anything else is echoed as a placeholder tree. It fails like java without its class path
   when stanford-parser.jar is not in the working folder, and fails on a class of the program's own
   helper when the class path does not end with an archive that is there. Run with the class
   quillmark.WholeOutput before the parser's, it fails when its output could not be written whole.
   Run with the class quillmark.ParseTexts, it does what that entry point does with one start:
   it takes the texts and their results from the list file, read as UTF-8 and opened by their
   UTF-16 names as Java opens them, records each text it opened ("opened"), reports each to the
   status file
   ("begun", "failed", "done"), goes on after a text that fails, blames the text a crashed start
   was on, and ends with 0, or 2 when some text failed. A missing text fails as the real parser
   fails on it. A class path that names ejml-0.23.jar needs it in the working folder too. Asked
   for its version, it answers as a 32-bit Java would. */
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
  wchar_t folder[MAX_PATH] = L"";
  char utf8Folder[4 * MAX_PATH] = "";
  GetCurrentDirectoryW(MAX_PATH, folder);
  WideCharToMultiByte(CP_UTF8, 0, folder, -1, utf8Folder, sizeof utf8Folder, NULL, NULL);
  fprintf(record, "folder %s\n", utf8Folder);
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

/* Parses one text into `out`: 0 when done, else the status the parser would end with. */
static int ParseFile(FILE* text, const char* shownPath, FILE* out) {
  if (!text) {
    fprintf(stderr, "Could not open path %s\n", shownPath);
    return 1;
  }
  char content[256] = "";
  const size_t length = fread(content, 1, sizeof content - 1, text);
  content[length] = '\0';
  fclose(text);
  if (strncmp(content, "fail ", 5) == 0) return atoi(content + 5);
  if (strncmp(content, "crash", 5) == 0) *(volatile int*)0 = 0;
  if (strncmp(content, "sleep ", 6) == 0) Sleep((DWORD)atoi(content + 6));
  fprintf(out, "(ROOT %s)\n", content);
  fflush(out);
  return 0;
}

static int ParseText(const char* path, FILE* out) {
  return ParseFile(fopen(path, "rb"), path, out);
}

/* A file named in UTF-8, opened as Java opens it: by its UTF-16 name. */
static FILE* OpenUtf8(const char* path, const wchar_t* mode) {
  wchar_t wide[4 * MAX_PATH];
  if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, 4 * MAX_PATH))
    return NULL;
  return _wfopen(wide, mode);
}

static void RecordOpened(const char* path) {
  const char* record = getenv("QUILLMARK_JAVA_RECORD");
  FILE* file = record ? fopen(record, "ab") : NULL;
  if (!file) return;
  fprintf(file, "opened %s\n", path);
  fclose(file);
}

enum { kMaxTexts = 4096 };
static char reported[kMaxTexts + 1]; /* per text: 'b' begun, 'd' done */
static int anyFailed;

static void Report(FILE* status, const char* what, int k) {
  fprintf(status, "%s %d\n", what, k);
  fflush(status);
  if (what[0] == 'f') anyFailed = 1;
  if (what[0] == 'd') reported[k] = 'd';
}

/* quillmark.ParseTexts -outputFormat <formats> [<option> <value>]... <model> <texts> <status> */
static int ParseTexts(int argc, char** argv) {
  const char* list = argv[argc - 2];
  const char* statusPath = argv[argc - 1];
  FILE* status = fopen(statusPath, "rb");
  char line[64];
  while (status && fgets(line, sizeof line, status)) {
    char what[16];
    int k = 0;
    if (sscanf(line, "%15s %d", what, &k) != 2 || k < 1 || k > kMaxTexts) continue;
    if (what[0] == 'f') anyFailed = 1;
    if (what[0] == 'd' || reported[k] != 'd') reported[k] = what[0];
  }
  if (status) fclose(status);
  status = fopen(statusPath, "ab");
  FILE* file = fopen(list, "rb");
  if (!status || !file) return 1;
  static char pairs[1 << 20];
  const size_t size = fread(pairs, 1, sizeof pairs, file);
  fclose(file);
  const char* paths[2 * kMaxTexts];
  int count = 0;
  for (size_t at = 0; at < size && count < 2 * kMaxTexts; at += strlen(pairs + at) + 1)
    paths[count++] = pairs + at;
  for (int k = 1; k <= count / 2; ++k) {
    if (reported[k] != 'b') continue;
    fprintf(stderr, "The parser ended while it parsed %s.\n", paths[2 * k - 2]);
    Report(status, "failed", k);
    Report(status, "done", k);
  }
  for (int k = 1; k <= count / 2; ++k) {
    if (reported[k] == 'd') continue;
    Report(status, "begun", k);
    FILE* out = OpenUtf8(paths[2 * k - 1], L"w");
    FILE* text = out ? OpenUtf8(paths[2 * k - 2], L"rb") : NULL;
    if (text) RecordOpened(paths[2 * k - 2]);
    /* As the entry point, it fails a text whose result was not written whole. */
    const int failed =
        !out || ParseFile(text, paths[2 * k - 2], out) != 0 || fflush(out) != 0 || ferror(out);
    if (out) fclose(out);
    if (failed) Report(status, "failed", k);
    Report(status, "done", k);
  }
  return anyFailed ? 2 : 0;
}

/* Whether the class path's last archive, the program's helper for its classes, is there. Its name
   may be a short one. */
static int HelperThere(const char* classPath) {
  const char* last = strrchr(classPath, ';');
  last = last ? last + 1 : classPath;
  return *last && GetFileAttributesA(last) != INVALID_FILE_ATTRIBUTES;
}

/* java [-mx<heap>m] -version, as a 32-bit Java answers it: it cannot reserve more than about
   1,200 MB. Not recorded, as it parses nothing. */
static int Version(int argc, char** argv) {
  const int heap = argc == 3 && strncmp(argv[1], "-mx", 3) == 0 ? atoi(argv[1] + 3) : 0;
  if (heap > 1200) {
    fprintf(stderr,
            "Error occurred during initialization of VM\n"
            "Could not reserve enough space for %dKB object heap\n",
            heap * 1024);
    return 1;
  }
  fprintf(stderr, "java version \"1.8.0\" (the stand-in, 32-bit)\n");
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[argc - 1], "-version") == 0) return Version(argc, argv);
  Record(argc, argv);
  if (GetFileAttributesA("stanford-parser.jar") == INVALID_FILE_ATTRIBUTES) {
    fprintf(stderr, "Error: Could not find or load main class\n");
    return 1;
  }
  if (argc > 3 && strstr(argv[3], "ejml-0.23.jar") &&
      GetFileAttributesA("ejml-0.23.jar") == INVALID_FILE_ATTRIBUTES) {
    fprintf(stderr,
            "Exception in thread \"main\" java.lang.NoClassDefFoundError: "
            "org/ejml/simple/SimpleBase\n");
    return 1;
  }
  if (argc > 4 && strncmp(argv[4], "quillmark.", 10) == 0 && !HelperThere(argv[3])) {
    fprintf(stderr, "Error: Could not find or load main class %s\n", argv[4]);
    return 1;
  }
  if (argc > 4 && strcmp(argv[4], "quillmark.ParseTexts") == 0) return ParseTexts(argc, argv);
  /* java -mx<heap>m -cp <class path> [quillmark.WholeOutput] <class> -outputFormat <formats>
     [<option> <value>]... <model> <texts...>; every option of the parser's that Quillmark gives
     takes a value. As Java's standard output, this one never tells of a failed write, unless
     quillmark.WholeOutput asks for it. */
  const int whole = argc > 4 && strcmp(argv[4], "quillmark.WholeOutput") == 0;
  int first = 5 + whole;
  while (first + 1 < argc && argv[first][0] == '-') first += 2;
  for (int i = first + 1; i < argc; ++i) {
    const int failed = ParseText(argv[i], stdout);
    if (failed) return failed;
  }
  if (whole && (fflush(stdout) != 0 || ferror(stdout))) {
    fprintf(stderr, "Could not write the whole result.\n");
    return 1;
  }
  return 0;
}
