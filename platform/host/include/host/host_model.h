#pragma once
// What the host stand-in knows: its documents with their bodies, faces,
// surfaces, trims and attributes, components and drawing items, and the
// add-ins' menus, toolbars and file types. Plain data, read by tests and by the
// text writer; the host objects keep it up to date as the add-in calls them.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/oleauto.h"

namespace ov::host {

// One trimming loop as AddTrimmingLoop received it.
struct TrimLoop {
  LONG count = 0;
  std::vector<LONG> orders, dimensions, periodic, knotCounts, poleCounts;
  std::vector<double> knots, poles;
};

// A line made by a body or the modeller (a revolution's profile, a topology curve).
struct HostLine {
  std::array<double, 3> point{}, direction{};
};

enum class SurfaceKind { Plane, Revolution, BSpline };

struct Surface {
  int id = 0;
  SurfaceKind kind = SurfaceKind::Plane;
  // Plane: point and unit normal. Revolution: axis point, axis direction, profile, range.
  std::array<double, 3> point{}, normal{}, axis{};
  std::optional<HostLine> profile;
  std::vector<double> range;
  // B-spline: the 8-integer header, knots and poles as handed over.
  std::vector<LONG> header;
  std::vector<double> uKnots, vKnots, poles;
  std::vector<TrimLoop> loops;
  bool usedByFace = false;
};

struct AttributeParameter {
  std::string name;
  LONG type = 0;
  double defaultValue = 0.0;
  LONG flags = 0;
};

struct AttributeDefinition {
  std::string name;
  std::vector<AttributeParameter> parameters;
  bool registered = false;
};

struct AttributeInstance {
  std::shared_ptr<AttributeDefinition> definition;
  std::string name;
  LONG options = 0;
  std::vector<double> values;  // one per parameter of the definition, in its order
};

struct Face {
  int index = 0;  // from 0, in the order the body made its faces
  std::shared_ptr<Surface> surface;
  // Set for a face made over a parameter box (u min, u max, v min, v max) without trims.
  std::optional<std::array<double, 4>> box;
  LONG uFlag = 0, vFlag = 0;
  std::vector<std::shared_ptr<AttributeInstance>> attributes;
};

struct Body {
  int id = 0;
  std::vector<std::shared_ptr<Surface>> surfaces;  // every surface made, in order
  std::vector<std::shared_ptr<Face>> faces;
  bool finished = false;
  double finishTolerance = 0.0;  // the knit tolerance when FinishBody came
  int surfaceReleases = 0;
  std::vector<std::shared_ptr<Body>> derived;  // bodies made of this one (HostBody.CreateBody)
};

// A body the modeller made from a topology table; the tables as text.
struct TopologyBody {
  LONG kind = 0;
  LONG entityCount = 0;
  LONG relationCount = 0;
  std::string types, points, surfaces, curves, parents, children, senses;
};

struct Feature {
  int id = 0;
  LONG options = 0;
  std::shared_ptr<Body> body;
};

struct Component {
  std::string fileName;
  std::array<double, 3> position{};
  std::array<double, 16> transform{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  bool transformSet = false;
};

enum class SketchKind { Point, Line, Circle, Arc, Spline };

struct SketchItem {
  SketchKind kind = SketchKind::Point;
  std::vector<double> values;  // the coordinates as given (arc: centre, start, end, sense)
  std::vector<LONG> header;    // spline only
  std::vector<double> knots;   // spline only
  std::string layer;
  LONG colour = 0;
  bool construction = false;
};

struct Layer {
  std::string name, description;
  LONG colour = 0, style = 0, width = 0, visible = 0;
};

struct Note {
  std::string text, secondText;
  std::array<double, 4> values{};
  LONG value = 0;
  std::string layer;
};

struct View {
  std::string name;
  std::array<double, 4> box{};
  LONG options = 0, first = 0, second = 0;
};

enum class DocumentKind { Part = 1, Assembly = 2, Drawing = 3 };

// What the selection manager answers: objects with their host selection type.
struct Selection {
  ComPtr<IDispatch> object;
  LONG type = 0;
};

struct Document {
  DocumentKind kind = DocumentKind::Part;
  std::string title;     // "Part1", "Assem1", "Draw1"
  std::string fileName;  // the name it was last saved under, empty until then
  // Part.
  std::shared_ptr<Body> body;
  std::vector<Feature> features;
  std::vector<TopologyBody> topologyBodies;
  // Assembly.
  std::vector<std::shared_ptr<Component>> components;
  int assemblyUpdates = 0;
  // Drawing.
  std::vector<Layer> layers;
  std::string currentLayer;
  LONG lineColour = 0;
  std::vector<Note> notes;
  std::vector<std::string> gtols;  // each as the journal wrote its arguments
  std::vector<View> views;
  std::optional<std::array<double, 2>> drawingValues;
  int drawingUpdates = 0;
  // Every kind.
  std::vector<std::shared_ptr<SketchItem>> sketchItems;
  LONG sketchAddMode = 0, sketchDisplayMode = 0;
  int sketchEntityEnds = 0, sketchUpdates = 0, zoomToFits = 0;
  std::optional<LONG> namedView;
  std::vector<Selection> selection;
  int saves = 0;
};

// A menu item as the add-in added it (HostFrame slot 14 or HostApplication slot 66).
struct MenuItem {
  LONG documentType = 0;
  LONG position = 0;
  std::string menu;      // the menu text (for slot 66 "Item@Menu")
  std::string callback;  // "Module@CallBackN@UpdateMenuN" and what follows it
  std::string text;
  LONG flags = 0;
  bool fromFrame = true;
};

struct Menu {
  LONG documentType = 0;
  std::string name;
  LONG position = 0;
};

struct ToolbarButton {
  LONG bitmap = 0;
  std::string callback;
};

struct Toolbar {
  LONG id = 0;
  std::string module, title;
  LONG smallBitmap = 0, largeBitmap = 0;
  bool visible = true;
  std::vector<ToolbarButton> buttons;
};

// A registered file type: opening a file with this extension calls
// export of module (named by its file stem) with the path.
struct FileOpenType {
  std::string callback, description;
  std::string module, exportName, extension, text;
};

struct PropertyPage {
  LONG_PTR page = 0;
  LONG type = 0;
};

}  // namespace ov::host
