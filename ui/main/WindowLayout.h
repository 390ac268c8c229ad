// The main window's sizes and places as a function of the screen's pixels per
// inch, and how they follow the window's size.
#pragma once

namespace trovask {

constexpr int DesignPpi = 96;

// The window's own scaling: v x PPI / 96, product first, quotient truncated.
constexpr int ScaleToPpi(int value, int ppi) { return value * ppi / DesignPpi; }
// The scaling the toolkit applies to every other design value: rounded.
constexpr int PlatformScale(int value, int ppi) { return (value * ppi + DesignPpi / 2) / DesignPpi; }

struct LayoutRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// The window's outer size (frame and caption included) and the three parts
// that follow its size. The results pane's place is in the results group's
// coordinates, the others in the window's.
struct MainWindowLayout {
  int Width = 0;
  int Height = 0;
  LayoutRect ResultsGroup;
  LayoutRect ResultsPane;
  LayoutRect ControlPanel;
  friend bool operator==(const MainWindowLayout&, const MainWindowLayout&) = default;
};

// The sizes set when the window is created, at ppi pixels per inch.
MainWindowLayout LayoutForPpi(int ppi);

// The frame and caption that the outer size includes: 8 pixels at the sides
// and the bottom and a caption 31 pixels high at 96 pixels per inch. The
// window's inside is the outer size less this.
struct FrameSize {
  int Width = 0;
  int Height = 0;
};
FrameSize StandardFrame(int ppi);

struct ResizeMargins {
  int ResultsBottom = 0;
  int ResultsRight = 0;
  int PaneBottom = 0;
  int PaneRight = 0;
  int PanelTopOffset = 0;
  friend bool operator==(const ResizeMargins&, const ResizeMargins&) = default;
};

// Measured once, from the layout at creation. ResultsBottom is measured 2
// pixels short on purpose: after any resize the results group is 2 pixels
// taller than at creation.
ResizeMargins MeasureMargins(const MainWindowLayout& created);

// The layout for a new outer size: the results group and pane grow and shrink
// with it, the control panel keeps its size and moves with the bottom edge.
MainWindowLayout ResizedLayout(MainWindowLayout layout, const ResizeMargins& margins, int width,
                               int height);

}  // namespace trovask
