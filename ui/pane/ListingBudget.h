// How much more the results pane can take, counted where a run decides what
// it lists: the pane holds at most so many lines and characters (a line end
// counts one character), and a text that would go past either bound is not
// listed; the pane is then emptied and holds its failure notice instead.
#pragma once

#include <QStringList>
#include <QStringView>

// What the pane shows after it could not take a line: seven lines, the
// second, fourth and seventh empty.
const QStringList& ListingFailureNotice();

class TListingBudget {
 public:
  struct Capacity {
    qsizetype Lines = 0;
    qsizetype Characters = 0;  // line ends count one each
  };

  // A pane of the capacity that already holds so many lines and characters.
  TListingBudget(Capacity capacity, qsizetype lines, qsizetype characters)
      : capacity_(capacity), lines_(lines), characters_(characters) {}

  // Counts the text as the pane's next line (each line break starts a
  // further one) when it fits; false, and nothing counted, when it does not.
  bool Take(QStringView text);
  // As Take, for a text of so many characters known to be one line.
  bool TakeLine(qsizetype characters);
  // The pane was emptied and given the failure notice.
  void StartOverWithNotice();

 private:
  bool TakeLines(qsizetype count, qsizetype characters);

  Capacity capacity_;
  qsizetype lines_;
  qsizetype characters_;
};
