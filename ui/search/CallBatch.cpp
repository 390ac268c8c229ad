#include "ui/search/CallBatch.h"

using trovask::DialogAnswer;
using trovask::Fact;

TCallBatch::Piece TCallBatch::KeepText(std::u16string_view text) {
  const Piece piece{texts_.size(), text.size()};
  texts_.append(text);
  return piece;
}

TCallBatch::Piece TCallBatch::KeepBytes(std::string_view bytes) {
  const Piece piece{bytes_.size(), bytes.size()};
  bytes_.append(bytes);
  return piece;
}

void TCallBatch::KeepFact(const Fact& fact, Call& call) {
  call.Kind = fact.Kind;
  call.Error = fact.Error;
  call.LineNumber = fact.LineNumber;
  call.FileMatches = fact.FileMatches;
  // The lines of one file name the same path: it is kept once.
  if (BytesOf(lastPath_) != fact.Path) lastPath_ = KeepBytes(fact.Path);
  call.Path = lastPath_;
  call.Bytes = KeepBytes(fact.Bytes);
}

void TCallBatch::AddListed(const Fact* fact, std::u16string_view text) {
  Call call;
  call.What = fact ? CallKind::Listed : CallKind::ListedPlain;
  if (fact) KeepFact(*fact, call);
  call.Text = KeepText(text);
  calls_.push_back(call);
}

void TCallBatch::AddFact(const Fact& fact) {
  Call call;
  call.What = CallKind::FactAlone;
  KeepFact(fact, call);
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

std::size_t TCallBatch::BytesHeld() const {
  return calls_.capacity() * sizeof(Call) + texts_.capacity() * sizeof(char16_t) + bytes_.capacity();
}

Fact TCallBatch::FactOf(const Call& call) const {
  Fact fact(call.Kind);
  fact.Path = BytesOf(call.Path);
  fact.Bytes = BytesOf(call.Bytes);
  fact.LineNumber = call.LineNumber;
  fact.FileMatches = call.FileMatches;
  fact.Error = call.Error;
  return fact;
}

DialogAnswer TCallBatch::Replay(std::size_t index, trovask::ResultSink& sink) {
  const Call& call = calls_[index];
  switch (call.What) {
    case CallKind::Listed:
      line_.assign(TextOf(call.Text));
      sink.AddListed(FactOf(call), line_);
      break;
    case CallKind::ListedPlain:
      line_.assign(TextOf(call.Text));
      sink.AddResultLine(line_);
      break;
    case CallKind::Status:
      sink.SetStatusText(trovask::Text(TextOf(call.Text)));
      break;
    case CallKind::Progress:
      sink.SetProgressState(call.Progress);
      break;
    case CallKind::FactAlone:
      sink.OnFact(FactOf(call));
      break;
    case CallKind::Question:
      return sink.AskOkCancel(trovask::Text(TextOf(call.Text)), trovask::Text(TextOf(call.Caption)));
  }
  return DialogAnswer::Ok;
}
