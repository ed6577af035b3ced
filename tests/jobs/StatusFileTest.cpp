/*
 * Feeds each shared status case to TStatusFile twice: once in one write, and once one byte per
 * append with a Poll after each. A report split across reads must still be counted once, and
 * Failed must hold no duplicates.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "StatusCases.h"
#include "TempFolder.h"
#include "jobs/StatusFile.h"

namespace {

// Read at once, and as a script writes it, a byte at a time with a look after each.
TEST(StatusFile, ReadsReportsByLineAndSkipsWhatIsNoReport) {
  for (const TStatusCase& c : StatusCases()) {
    SCOPED_TRACE(c.what);
    std::size_t donePrefix = 0;
    while (c.done.count(static_cast<int>(donePrefix) + 1)) ++donePrefix;
    const std::set<std::uint32_t> failed(c.failed.begin(), c.failed.end());
    for (const std::size_t piece : {c.bytes.size(), std::size_t{1}}) {
      TTempFolder temp;
      const std::string path = temp.Path() + "/status";
      jobs::TStatusFile status(path);
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        std::ofstream(path, std::ios::binary | std::ios::app) << c.bytes.substr(at, piece);
        status.Poll();
      }
      // Done is expected to count the texts done from 1 with no gap, so a done set of {5,6,7,8}
      // gives 0 and {1,2} gives 2.
      EXPECT_EQ(status.Done(), donePrefix);
      EXPECT_EQ(std::set<std::uint32_t>(status.Failed().begin(), status.Failed().end()), failed);
      EXPECT_EQ(status.Failed().size(), failed.size()) << "a failure reported twice";
    }
  }
}

}  // namespace
