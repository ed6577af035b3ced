/* test scaffolding: writes the command line that started its parent process, in UTF-8, into the
   file given. */
#include <stdio.h>
#include <windows.h>
/* after windows.h, which they need */
#include <tlhelp32.h>
#include <winternl.h>

/* Walks a snapshot of every process to find this process's own entry and take its parent's ID. It
   gives 0 when the entry is not found. */
static DWORD ParentId(void) {
  DWORD parent = 0;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {sizeof entry};
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  CloseHandle(snapshot);
  return parent;
}

int main(int argc, char** argv) {
  /* Status 2 means no output file was named, and status 1 means reading the parent failed. */
  if (argc < 2) return 2;
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ParentId());
  PROCESS_BASIC_INFORMATION basic;
  PEB peb;
  RTL_USER_PROCESS_PARAMETERS parameters;
  static WCHAR line[32768];
  /* Each read finds the next pointer: the basic information gives the PEB, the PEB gives the
     parameters, and the parameters give the command line's buffer. The copy is capped one WCHAR
     short of the buffer. */
  if (!process ||
      NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, NULL) ||
      !ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, NULL) ||
      !ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, NULL) ||
      !ReadProcessMemory(process, parameters.CommandLine.Buffer, line,
                         min(parameters.CommandLine.Length, sizeof line - sizeof(WCHAR)), NULL))
    return 1;
  char utf8[4 * 32768];
  /* CommandLine.Length counts bytes, so it is divided into characters. The explicit length means
     no terminator is needed. */
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, line, parameters.CommandLine.Length / sizeof(WCHAR), utf8,
                          sizeof utf8, NULL, NULL);
  FILE* file = fopen(argv[1], "wb");
  if (!file) return 1;
  /* Only the converted bytes are written, with no terminator or newline added. */
  fwrite(utf8, 1, (size_t)length, file);
  fclose(file);
  return 0;
}
