// Zip archives made in a test, as small as the case needs, each entry stored or deflated.
#pragma once

#include <string>
#include <vector>

struct TZipItem {
  std::string Name;
  std::string Content;
  bool Deflated = true;
};

// The bytes of a whole archive holding the items, in order.
std::string ZipBytes(const std::vector<TZipItem>& items);
