/*
 * Computes the window's geometry with integer arithmetic alone, touching no widget. The layout at
 * creation comes first, then the margins measured from it once, and each new outer size is turned
 * into a layout with those margins. Working from fixed margins keeps rounding from building up
 * over many resizes.
 */
#include "ui/main/WindowLayout.h"

namespace trovask {

MainWindowLayout LayoutForPpi(int ppi) {
  MainWindowLayout layout;
  // The two scalings can differ by a pixel: at 120 PPI, 39 gives 48 truncated here but 49 rounded
  // by PlatformScale.
  layout.Height = ScaleToPpi(502, ppi);
  layout.Width = ScaleToPpi(676, ppi);
  layout.ResultsGroup = {PlatformScale(8, ppi), ppi / 12, ScaleToPpi(648, ppi), ScaleToPpi(185, ppi)};
  layout.ResultsPane = {PlatformScale(39, ppi), PlatformScale(20, ppi), ScaleToPpi(599, ppi),
                        ScaleToPpi(159, ppi)};
  layout.ControlPanel = {PlatformScale(8, ppi), ScaleToPpi(200, ppi), ScaleToPpi(648, ppi),
                         ScaleToPpi(240, ppi)};
  return layout;
}

FrameSize StandardFrame(int ppi) { return {PlatformScale(16, ppi), PlatformScale(39, ppi)}; }

ResizeMargins MeasureMargins(const MainWindowLayout& c) {
  ResizeMargins m;
  // At 96 PPI this is 502 - 2 - 8 - 185 = 307; resizing to the same 502 then gives 502 - 307 - 8 =
  // 187, not 185.
  m.ResultsBottom = c.Height - 2 - c.ResultsGroup.Top - c.ResultsGroup.Height;  // 2 short: deliberate
  m.ResultsRight = c.Width - c.ResultsGroup.Left - c.ResultsGroup.Width;
  // The pane's place is in the group's coordinates; the resize formulas use
  // it the same way, so the mixture cancels out.
  m.PaneBottom = c.Height - c.ResultsPane.Top - c.ResultsPane.Height;
  m.PaneRight = c.Width - c.ResultsPane.Left - c.ResultsPane.Width;
  m.PanelTopOffset = c.Height - c.ControlPanel.Top;
  return m;
}

MainWindowLayout ResizedLayout(MainWindowLayout layout, const ResizeMargins& m, int width,
                               int height) {
  layout.Width = width;
  layout.Height = height;
  LayoutRect& group = layout.ResultsGroup;
  group.Height = height - m.ResultsBottom - group.Top;
  group.Width = width - m.ResultsRight - group.Left;
  LayoutRect& pane = layout.ResultsPane;
  pane.Height = height - m.PaneBottom - pane.Top;
  pane.Width = width - m.PaneRight - pane.Left;
  // At 96 PPI the offset is 502 - 200 = 302, so a height of 602 puts the panel at 300.
  layout.ControlPanel.Top = height - m.PanelTopOffset;
  return layout;
}

}  // namespace trovask
