/* test scaffolding: waits the given milliseconds, then creates the file given, if any.
   "until FILE MARK" waits until FILE is there (a minute at most), then creates MARK. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static void Create(const char* path) {
  FILE* file = fopen(path, "wb");
  if (file) fclose(file);
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (strcmp(argv[1], "until") == 0) {
    if (argc < 4) return 2;
    for (int waited = 0; waited < 60000 && GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES;
         waited += 50)
      Sleep(50);
    Create(argv[3]);
    return 0;
  }
  Sleep((DWORD)atoi(argv[1]));
  if (argc > 2) Create(argv[2]);
  return 0;
}
