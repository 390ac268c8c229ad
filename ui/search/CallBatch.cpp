#include "ui/search/CallBatch.h"

#include <QStringView>

#include "ui/search/WindowSink.h"

using trovask::DialogAnswer;

TCallBatch::Piece TCallBatch::KeepText(std::u16string_view text) {
  const Piece piece{std::uint32_t(texts_.size()), std::uint32_t(text.size())};
  texts_.append(text);
  return piece;
}

void TCallBatch::AddListed(std::u16string_view text, const LineSource& source, const ListedHits& hits) {
  Call call;
  call.What = CallKind::Listed;
  call.Kind = source.Kind;
  call.File = source.File;
  call.Number = source.Number;
  call.Text = KeepText(text);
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
  if (hits.Finder) {
    if (!finder_) finder_ = *hits.Finder;
    call.Plain = true;
    call.Hits = {std::uint32_t(hits.Prefix), 0};
  } else {
    call.Hits = {std::uint32_t(hits_.size()), std::uint32_t(hits.Ranges.size())};
    hits_.insert(hits_.end(), hits.Ranges.begin(), hits.Ranges.end());
  }
  calls_.push_back(call);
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
  hits_.reserve(other.hits_.size());
}

void TCallBatch::Clear() {
  calls_.clear();
  texts_.clear();
  hits_.clear();
  finder_.reset();
  lastPath_ = {};
  lastFile_ = 0;
  pathKept_ = false;
}

std::size_t TCallBatch::BytesHeld() const {
  return calls_.capacity() * sizeof(Call) + texts_.capacity() * sizeof(char16_t) +
         hits_.capacity() * sizeof(HitRange);
}

namespace {

QStringView View(std::u16string_view text) { return QStringView(text.data(), qsizetype(text.size())); }

}  // namespace

DialogAnswer TCallBatch::Replay(std::size_t index, TWindowSink& window) const {
  const Call& call = calls_[index];
  switch (call.What) {
    case CallKind::Listed: {
      const LineSource source{call.Kind, call.File, View(TextOf(call.Path)), call.Number};
      const ListedHits hits = call.Plain ? ListedHits{{}, &finder_, call.Hits.At}
                                         : ListedHits{std::span(hits_).subspan(call.Hits.At, call.Hits.Size)};
      window.List(View(TextOf(call.Text)), source, hits);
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
