#include "ui/pane/LaidOutLines.h"

#include <utility>

namespace {

// Far more lines than a screen shows; a listing that scrolls on leaves the
// lines above behind, and they are dropped together.
constexpr std::size_t MostKept = 512;

}  // namespace

const TLaidOutLines::Line* TLaidOutLines::Find(qsizetype index) const {
  const auto found = lines_.find(index);
  return found == lines_.end() ? nullptr : &found->second;
}

const TLaidOutLines::Line& TLaidOutLines::Keep(qsizetype index, Line line) {
  if (lines_.size() >= MostKept) lines_.clear();
  return lines_.insert_or_assign(index, std::move(line)).first->second;
}
