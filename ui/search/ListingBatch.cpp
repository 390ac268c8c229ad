#include "ui/search/ListingBatch.h"

void TListingBatch::StartOver() {
  lines_.Clear();
  startsOver_ = true;
}

void TListingBatch::SetStatus(const trovask::Text& text) {
  status_ = text;  // into the room kept from the last status
  hasStatus_ = true;
}

void TListingBatch::Clear() {
  lines_.Clear();
  status_.clear();
  hasStatus_ = false;
  startsOver_ = false;
  progress_.reset();
}

bool TListingBatch::TakeLinesOf(const TListingBatch& next) {
  if (next.hasStatus_ || next.startsOver_) return false;
  lines_.Append(next.lines_);
  if (next.progress_) progress_ = next.progress_;
  return true;
}
