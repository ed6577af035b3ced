/* test scaffolding: waits the given milliseconds, then creates the file given, if any. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Sleep((DWORD)atoi(argv[1]));
  if (argc > 2) {
    FILE* file = fopen(argv[2], "wb");
    if (file) fclose(file);
  }
  return 0;
}
