/*
 * Lists a message before asking about it; Cancel sets only StopRequested and leaves Ended alone.
 */
#include "engine/walk/RunContext.h"

#include <string>

namespace trovask {

void ListAndAsk(RunContext& run, const Fact& fact, Text& message, const Text& caption) {
  Fact told = fact;
  // Without a line break, find gives npos, so the whole message is kept.
  const std::string whole = ToUtf8(std::u16string_view(message).substr(0, message.find(u'\n')));
  told.Message = whole;
  run.Sink.AddListed(told, message);
  if (run.Sink.AskOkCancel(message, caption) == DialogAnswer::Cancel) run.State.StopRequested = true;
}

}  // namespace trovask
