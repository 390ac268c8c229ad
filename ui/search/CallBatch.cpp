/*
 * Records calls meant for the window, in order, so that they can be made later, one at a time by
 * index. Text and hits are appended to shared buffers, and each call holds offsets into them,
 * which stay good when a buffer grows. Replay turns the offsets back into views and makes the
 * call; Clear empties everything together for refilling.
 */
#include "ui/search/CallBatch.h"

#include <QStringView>

#include "ui/search/WindowSink.h"

using trovask::DialogAnswer;

TCallBatch::Piece TCallBatch::KeepText(std::u16string_view text) {
  const Piece piece{std::uint32_t(texts_.size()), std::uint32_t(text.size())};
  texts_.append(text);
  return piece;
}

// The reference holds only until calls_ grows, so callers fill in the rest at once. A line of kind
// Other gets no path and leaves the last one kept for the file's next line.
TCallBatch::Call& TCallBatch::AddListedCall(const LineSource& source) {
  Call& call = calls_.emplace_back();
  call.What = CallKind::Listed;
  call.Kind = source.Kind;
  call.File = source.File;
  call.Number = source.Number;
  if (source.Kind != ListedKind::Other) {
    // The lines of one file name the same path: it is kept once.
    if (!pathKept_ || source.File != lastFile_) {
      lastPath_ = KeepText(std::u16string_view(reinterpret_cast<const char16_t*>(source.Path.utf16()),
                                               std::size_t(source.Path.size())));
      lastFile_ = source.File;
      pathKept_ = true;
    }
    call.Path = lastPath_;
  }
  return call;
}

void TCallBatch::AddListed(std::u16string_view text, const LineSource& source, std::span<const HitRange> hits) {
  const Piece kept = KeepText(text);
  const Piece ranges{std::uint32_t(hits_.size()), std::uint32_t(hits.size())};
  hits_.insert(hits_.end(), hits.begin(), hits.end());
  Call& call = AddListedCall(source);
  call.Text = kept;
  call.Hits = ranges;
}

// The hits are not worked out here: Hits.At carries the prefix's length instead of an index into
// hits_, so a 4-byte prefix gives {4, 0}, and Replay passes it on with the finder.
void TCallBatch::AddPlainLine(std::string_view prefix, std::string_view bytes, const LineSource& source,
                              const std::shared_ptr<const trovask::SubmatchFinder>& finder) {
  const Piece kept{std::uint32_t(narrow_.size()), std::uint32_t(prefix.size() + bytes.size())};
  narrow_.append(prefix).append(bytes);
  // The first finder serves the whole batch, so lines that need another must wait until after
  // Clear.
  if (!finder_) finder_ = finder;
  Call& call = AddListedCall(source);
  call.Plain = true;
  call.Text = kept;
  call.Hits = {std::uint32_t(prefix.size()), 0};
}

void TCallBatch::AddListingFailed() {
  Call call;
  call.What = CallKind::ListingFailed;
  calls_.push_back(call);
}

void TCallBatch::AddStatus(std::u16string_view text) {
  Call call;
  call.What = CallKind::Status;
  call.Text = KeepText(text);
  calls_.push_back(call);
}

void TCallBatch::AddProgress(trovask::ProgressState state) {
  Call call;
  call.What = CallKind::Progress;
  call.Progress = state;
  calls_.push_back(call);
}

void TCallBatch::AddQuestion(std::u16string_view message, std::u16string_view caption) {
  Call call;
  call.What = CallKind::Question;
  call.Text = KeepText(message);
  call.Caption = KeepText(caption);
  calls_.push_back(call);
}

void TCallBatch::ReserveLike(const TCallBatch& other) {
  calls_.reserve(other.calls_.size());
  texts_.reserve(other.texts_.size());
  narrow_.reserve(other.narrow_.size());
  hits_.reserve(other.hits_.size());
}

// lastPath_ points into texts_, so it is forgotten too; otherwise the next line of the same file
// would name text that is gone.
void TCallBatch::Clear() {
  calls_.clear();
  texts_.clear();
  narrow_.clear();
  hits_.clear();
  finder_.reset();
  lastPath_ = {};
  lastFile_ = 0;
  pathKept_ = false;
}

// Counts the room reserved, not the part in use, and leaves out the finder.
std::size_t TCallBatch::BytesHeld() const {
  return calls_.capacity() * sizeof(Call) + texts_.capacity() * sizeof(char16_t) + narrow_.capacity() +
         hits_.capacity() * sizeof(HitRange);
}

namespace {

QStringView View(std::u16string_view text) { return QStringView(text.data(), qsizetype(text.size())); }

}  // namespace

// The index must be that of a recorded call. The views point into this batch, so it must stay
// unchanged until the window's call returns. A question yields the window's answer, the other
// kinds Ok.
DialogAnswer TCallBatch::Replay(std::size_t index, TWindowSink& window) const {
  const Call& call = calls_[index];
  switch (call.What) {
    case CallKind::Listed: {
      const LineSource source{call.Kind, call.File, View(TextOf(call.Path)), call.Number};
      if (call.Plain) {
        const QLatin1StringView text(narrow_.data() + call.Text.At, qsizetype(call.Text.Size));
        window.List(text, source, ListedHits{{}, &finder_, call.Hits.At});
      } else {
        window.List(View(TextOf(call.Text)), source, {std::span(hits_).subspan(call.Hits.At, call.Hits.Size)});
      }
      break;
    }
    case CallKind::ListingFailed:
      window.ListingFailed();
      break;
    case CallKind::Status:
      window.SetStatusText(View(TextOf(call.Text)));
      break;
    case CallKind::Progress:
      window.SetProgressState(call.Progress);
      break;
    case CallKind::Question:
      return window.AskOkCancel(View(TextOf(call.Text)), View(TextOf(call.Caption)));
  }
  return DialogAnswer::Ok;
}
