/*
 * Draws an estimated call tree as an SVG document. WriteFlameGraph walks the tree once to place a
 * box for each node it is shown, in seconds and levels, and writes only afterwards, because the
 * header needs the height and the height needs the deepest level. The second pass turns the boxes
 * into pixels, with an escaped tooltip, a colour hashed from the name and a label cut to the
 * width. The script inside the document reads the boxes back from that markup, so the order of the
 * groups, the shape of the tooltip and the label rule have to stay in step with it.
 */
#include "flame_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The script's W, P and CW repeat kWidth, kPad and kCharWidth, and the SVG text spells out 1200,
// 600 and 1190, so a change to one has to be made in all of them.
constexpr double kWidth = 1200;      // the picture's width in pixels
constexpr double kPad = 10;          // blank on either side of the boxes
constexpr double kFrameHeight = 16;  // one level
constexpr double kTop = 84;          // title, note, controls
constexpr double kBottom = 28;       // the details line
constexpr double kCharWidth = 7.3;   // of the 12 px monospace labels, about

// The script: zoom, search, details, labels fitted to their boxes. Box
// positions are read from the rectangles as written, so zooming out puts
// every box back where it was.
constexpr const char* kScript = R"js(
var frames, boxes = [], details, searchBox, matchedText, resetText, zoomed = -1;
var W = 1200, P = 10, CW = 7.3, HIGHLIGHT = 'rgb(230,0,230)';
function nameOf(g) {
  var t = g.querySelector('title').textContent, cut = t.lastIndexOf(' (');
  return cut < 0 ? t : t.substring(0, cut);
}
function fit(i) {
  var b = boxes[i], text = b.g.querySelector('text'), rect = b.g.querySelector('rect');
  var w = +rect.getAttribute('width'), chars = Math.floor((w - 6) / CW);
  text.setAttribute('x', +rect.getAttribute('x') + 3);
  var label = '';
  if (chars >= 3) label = b.name.length <= chars ? b.name : b.name.substring(0, chars - 2) + '..';
  text.textContent = label;
}
function zoom(i) {
  var o = boxes[i], scale = (W - 2 * P) / o.w, eps = 0.02;  // positions are written to 0.01
  for (var j = 0; j < boxes.length; ++j) {
    var b = boxes[j], rect = b.g.querySelector('rect');
    var inside = b.y <= o.y && b.x >= o.x - eps && b.x + b.w <= o.x + o.w + eps;
    var below = b.y > o.y && b.x <= o.x + eps && b.x + b.w >= o.x + o.w - eps;
    if (inside) {
      rect.setAttribute('x', P + (b.x - o.x) * scale);
      rect.setAttribute('width', b.w * scale);
    } else if (below) {
      rect.setAttribute('x', P);
      rect.setAttribute('width', W - 2 * P);
    }
    b.g.style.display = inside || below ? '' : 'none';
    b.g.style.opacity = below ? '0.6' : '';
    if (inside || below) fit(j);
  }
  zoomed = i;
  resetText.style.display = '';
}
function unzoom() {
  for (var j = 0; j < boxes.length; ++j) {
    var b = boxes[j], rect = b.g.querySelector('rect');
    rect.setAttribute('x', b.x);
    rect.setAttribute('width', b.w);
    b.g.style.display = '';
    b.g.style.opacity = '';
    fit(j);
  }
  zoomed = -1;
  resetText.style.display = 'none';
}
function search(text) {
  var pattern = null;
  if (text !== '') {
    try { pattern = new RegExp(text); }
    catch (e) { pattern = new RegExp(text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')); }
  }
  // Boxes come parents first, so a match under a matched box adds nothing.
  var covered = 0, total = 0, openUntil = [];
  for (var j = 0; j < boxes.length; ++j) {
    var b = boxes[j], rect = b.g.querySelector('rect');
    var hit = pattern !== null && pattern.test(b.name);
    rect.setAttribute('fill', hit ? HIGHLIGHT : b.fill);
    b.g.setAttribute('class', hit ? 'f match' : 'f');
    if (b.y === boxes[0].y) total += b.w;
    while (openUntil.length && b.x >= openUntil[openUntil.length - 1] - 1e-6) openUntil.pop();
    if (hit && !openUntil.length) { covered += b.w; openUntil.push(b.x + b.w); }
  }
  matchedText.textContent =
      pattern === null ? '' : 'Matched: ' + (total > 0 ? (100 * covered / total).toFixed(2) : '0') + '%';
}
function init() {
  details = document.getElementById('details');
  searchBox = document.getElementById('search');
  matchedText = document.getElementById('matched');
  resetText = document.getElementById('reset');
  frames = document.getElementsByClassName('f');
  for (var i = 0; i < frames.length; ++i) {
    var g = frames[i], rect = g.querySelector('rect');
    boxes.push({g: g, name: nameOf(g), x: +rect.getAttribute('x'), w: +rect.getAttribute('width'),
                y: +rect.getAttribute('y'), fill: rect.getAttribute('fill')});
    g.setAttribute('data-box', i);
  }
  var all = document.getElementById('frames');
  all.addEventListener('click', function (e) {
    var g = e.target.closest('g.f');
    if (g) zoom(+g.getAttribute('data-box'));
  });
  all.addEventListener('mouseover', function (e) {
    var g = e.target.closest('g.f');
    if (g) details.textContent = g.querySelector('title').textContent;
  });
  all.addEventListener('mouseout', function () { details.textContent = ' '; });
  resetText.addEventListener('click', unzoom);
  document.addEventListener('keydown', function (e) { if (e.key === 'Escape') unzoom(); });
  searchBox.addEventListener('input', function () { search(searchBox.value); });
  var hash = window.location.hash.substring(1).split('&');
  for (var h = 0; h < hash.length; ++h) {
    var eq = hash[h].indexOf('='), key = hash[h].substring(0, eq);
    var value = decodeURIComponent(hash[h].substring(eq + 1));
    if (key === 'zoom' && frames[+value]) {
      frames[+value].querySelector('rect').dispatchEvent(new MouseEvent('click', {bubbles: true}));
    } else if (key === 'search') {
      searchBox.value = value;
      searchBox.dispatchEvent(new Event('input'));
    }
  }
}
window.addEventListener('load', init);
)js";

constexpr const char* kStyle = R"css(
text { font-family: monospace; font-size: 12px; fill: #000; }
#title { font-size: 17px; font-family: sans-serif; }
#note, #details, #matched, #reset { font-family: sans-serif; font-size: 12px; }
#reset { cursor: pointer; fill: #1a4f9c; }
g.f { cursor: pointer; }
g.f text { pointer-events: none; }
g.f:hover rect { stroke: #000; stroke-width: 0.5; }
)css";

struct Box {
  TreeNode node;
  double x = 0;  // seconds from the left
  double own = 0;
  std::int32_t depth = 0;
};

// A warm colour from the name, the same for a name every time.
void AppendColour(std::string& out, std::string_view name) {
  // 32-bit FNV-1a, which relies on unsigned arithmetic wrapping. The cast matters where char is
  // signed: a byte from 0x80 up would otherwise be sign-extended and change the upper bits too.
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Each channel takes one byte of the hash, scaled so that red stays in 205 to 255, green in 0 to
  // 230 and blue in 0 to 55. A low byte of 128 gives 205 + 128 * 50 / 255 = 230.
  const unsigned r = 205 + (hash & 0xFF) * 50 / 255;
  const unsigned g = ((hash >> 8) & 0xFF) * 230 / 255;
  const unsigned b = ((hash >> 16) & 0xFF) * 55 / 255;
  char text[32];
  std::snprintf(text, sizeof text, "rgb(%u,%u,%u)", r, g, b);
  out += text;
}

// The label that fits `width` pixels: the name, or its start and "..",
// cut between UTF-8 characters.
std::string_view Label(std::string_view name, double width, bool& cut) {
  // Six pixels are kept free. A box 60 wide has room for 54 / 7.3 = 7 characters, so a name of 10
  // shows its first 5 and the dots. The script's fit() applies the same rule after a zoom.
  const double room = (width - 6) / kCharWidth;
  cut = false;
  // Also keeps a negative number out of the conversion below, and chars - 2 from wrapping.
  if (room < 3) return {};
  const auto chars = static_cast<std::size_t>(room);
  const auto starts = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
  if (static_cast<std::size_t>(std::count_if(name.begin(), name.end(), starts)) <= chars) {
    return name;
  }
  // The first chars - 2 characters, for the ".." after them.
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i < name.size(); ++i) {
    // count goes up only at the start of a character, so the loop stops on the first byte of
    // character chars - 2, counted from 0, and i is the length in bytes of what stays. The name
    // has more than chars characters here, so that byte exists.
    if (starts(name[i]) && count++ == chars - 2) break;
  }
  cut = true;
  return name.substr(0, i);
}

void AppendFigure(std::string& out, const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // U+FFFE and U+FFFF are the bytes EF BF BE and EF BF BF. The length is tested first, so a
        // sequence cut off at the end is copied byte by byte.
        if (c == '\xEF' && i + 2 < text.size() && text[i + 1] == '\xBF' &&
            (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
          out += "\xEF\xBF\xBD";
          i += 2;
        } else {
          out += c;
        }
    }
  }
}

TreeResult WriteFlameGraph(const CallGraph& graph, const OutputSink& sink,
                           const EstimatedTreeOptions& options) {
  EstimatedTree tree;
  const TreeResult made = MakeEstimatedTree(graph, options, kTreeMinPercent, tree);
  if (made != TreeResult::kWritten) return made;
  NodeNames names(tree);

  // The boxes, parents first; each starts where its earlier siblings end.
  std::vector<Box> boxes;
  std::vector<double> next_x;  // by depth: where the next box there starts
  std::int32_t deepest = 0;
  const TreeResult walked = WalkEstimatedTree(tree, [&](const std::vector<WalkStep>& path) {
    const std::size_t depth = path.size() - 1;
    next_x.resize(depth + 2, 0);
    Box box;
    box.node = path.back().node;
    box.own = path.back().own_seconds;
    box.depth = static_cast<std::int32_t>(depth);
    box.x = next_x[depth];
    next_x[depth] += box.node.seconds;
    // Children start at their parent's left edge, which needs parents to come before them. With a
    // root of 10 s at 0, a first child of 4 s gets x 0 and moves next_x[1] to 4, where a second
    // child starts; a second root would start at 10.
    next_x[depth + 1] = box.x;
    deepest = std::max(deepest, box.depth);
    boxes.push_back(box);
    return true;
  });

  const double height = kTop + (deepest + 1) * kFrameHeight + kBottom;
  // Pixels per second: a total of 10 s gives 1180 / 10 = 118. With a total of 0 there is nothing
  // to divide by, and the boxes get width 0.
  const double scale = tree.total_seconds > 0 ? (kWidth - 2 * kPad) / tree.total_seconds : 0;
  const double percent = tree.total_seconds > 0 ? 100 / tree.total_seconds : 0;
  ChunkedOutput out{sink, {}};
  std::string& s = out.buffer;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"1200\" height=\"";
  AppendFigure(s, "%.0f", height);
  s += "\" viewBox=\"0 0 1200 ";
  AppendFigure(s, "%.0f", height);
  s += "\">\n";
  const std::string note = EstimateNote(tree, names);
  s += "<title>Flame graph estimated from call counts";
  if (!tree.focus.empty()) {
    s += tree.callers ? ": the callers of " : ": the calls from ";
    AppendXmlText(s, names.Of(tree.roots.front()));
  }
  s += "</title>\n<style>";
  s += kStyle;
  // CDATA lets the script hold less-than signs and ampersands unescaped. The script must not
  // contain the closing sequence written after it, which would end the section early.
  s += "</style>\n<script type=\"text/javascript\"><![CDATA[";
  s += kScript;
  s += "]]></script>\n";
  s += "<rect x=\"0\" y=\"0\" width=\"1200\" height=\"100%\" fill=\"#f6f6f0\"/>\n";
  s += "<text id=\"title\" x=\"600\" y=\"26\" text-anchor=\"middle\">Flame graph, estimated from "
       "call counts</text>\n";
  s += "<text id=\"note\" x=\"600\" y=\"46\" text-anchor=\"middle\">";
  AppendXmlText(s, note);
  s += "</text>\n";
  s += "<text id=\"reset\" x=\"10\" y=\"72\" style=\"display:none\">Reset zoom</text>\n";
  // The search field is an XHTML input, which SVG takes only inside a foreignObject; without its
  // own namespace it would not be an HTML element.
  s += "<foreignObject x=\"900\" y=\"56\" width=\"200\" height=\"24\"><input "
       "xmlns=\"http://www.w3.org/1999/xhtml\" id=\"search\" type=\"search\" "
       "placeholder=\"Search (regular expression)\" style=\"width:190px;font-size:12px\"/>"
       "</foreignObject>\n";
  s += "<text id=\"matched\" x=\"1190\" y=\"72\" text-anchor=\"end\"></text>\n";
  s += "<text id=\"details\" x=\"10\" y=\"";
  AppendFigure(s, "%.0f", height - 10);
  s += "\"> </text>\n<g id=\"frames\">\n";
  // The order of the walk is kept, because the script numbers the groups as it meets them and its
  // search() expects parents before their children.
  for (const Box& box : boxes) {
    const std::string& name = names.Of(box.node);
    const double x = kPad + box.x * scale;
    const double width = box.node.seconds * scale;
    // Levels grow upwards from the bottom. At a deepest level of 4 the height is 84 + 5 * 16 + 28
    // = 192, so a root has its top edge at 148 and a box of depth 4 at 84, which is kTop. The
    // script therefore takes a smaller y as deeper.
    const double y = height - kBottom - (box.depth + 1) * kFrameHeight;
    s += "<g class=\"f\"><title>";
    AppendXmlText(s, name);
    // The script gets the name back by cutting the tooltip at its last " (", so the figures must
    // not contain another one. A name with such a bracket of its own survives, as only the last is
    // cut.
    AppendFigure(s, " (%.3f s, ", box.node.seconds);
    AppendFigure(s, "%.2f%%, ", box.node.seconds * percent);
    AppendFigure(s, "own %.3f s)</title><rect x=\"", box.own);
    AppendFigure(s, "%.2f", x);
    s += "\" y=\"";
    AppendFigure(s, "%.0f", y);
    s += "\" width=\"";
    AppendFigure(s, "%.2f", width);
    s += "\" height=\"15\" rx=\"2\" fill=\"";
    AppendColour(s, name);
    s += "\"/><text x=\"";
    AppendFigure(s, "%.2f", x + 3);
    s += "\" y=\"";
    AppendFigure(s, "%.0f", y + 11.5);
    s += "\">";
    bool cut = false;
    // Cut first and escaped afterwards, so that an escaped character counts as one and its
    // reference is never split.
    AppendXmlText(s, Label(name, width, cut));
    if (cut) s += "..";
    s += "</text></g>\n";
    FlushIfFull(out);
  }
  // Reached whatever the walk returned, so a tree cut short still ends as a complete document.
  s += "</g>\n</svg>\n";
  Finish(out);
  return walked;
}
