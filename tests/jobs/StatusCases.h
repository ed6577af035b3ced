// Status files as a crash, a torn write or a requeued task leaves them, and what each says: read
// by the program (TStatusFile) and by its entry point alike.
#pragma once

#include <set>
#include <string>
#include <vector>

using namespace std::string_literals;

struct TStatusCase {
  const char* what;
  std::string bytes;
  std::set<int> done, failed, begun;
};

inline const std::vector<TStatusCase>& StatusCases() {
  static const std::vector<TStatusCase> cases = {
      {"plain", "begun 1\ndone 1\nbegun 2\nfailed 2\ndone 2\n", {1, 2}, {2}, {1, 2}},
      {"cmd's line ends", "done 1 \r\nfailed 2 \r\ndone 2 \r\n", {1, 2}, {2}, {}},
      {"a crash's NUL bytes, then a requeue that failed the text it died on",
       "begun 1\ndone 1\n\0\0\0\0failed 2\ndone 2\nbegun 3\n"s,
       {1, 2},
       {2},
       {1, 3}},
      {"NUL bytes in the middle of a line", "done 1\ndone \0002\n"s, {1}, {}, {}},
      {"a line cut short by NUL bytes", "begun 1\ndone 1\0\0\0done 2\n"s, {2}, {}, {1}},
      // the torn line may have been the failure that comes just before a "done"
      {"a torn line", "done 1failed 4\ndone 4\n", {4}, {4}, {}},
      {"a last line without its end", "done 1\ndone 2", {1}, {}, {}},
      {"a failure stays one", "begun 1\nfailed 1\ndone 1\nbegun 1\ndone 1\n", {1}, {1}, {1}},
      {"not reports",
       "done 0\ndone -1\ndone +1\ndone 1 2\nDone 1\n done 1\ndone  1\ndone 01x\ndone\n"
       "done 9999999999\nbegun 99999999999999999999\ndone 3\n",
       {3},
       {3},
       {}},
      {"numbers beyond the list", "done 5\ndone 6\ndone 7\ndone 8\n", {5, 6, 7, 8}, {}, {}},
  };
  return cases;
}
