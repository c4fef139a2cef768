#pragma once

#include "QTGraphicsImporterKWB.h"

#include <cstdint>

// The members of QTGraphicsImporterKWB, in three files: QTGraphicsImporterKWB.cpp (records,
// opening, facts), ImporterRectangles.cpp (rectangles, matrices, graphics mode),
// ImporterDrawing.cpp (drawing and what is made of a drawing).
namespace QTGraphicsImporterKWB {

// The common rule: Lasterror -1, the instance data only while a component is open.
Data* begin(FrameworkObject self);

namespace Rectangles {
// Group 0 CurrentBounds, 1 SourceRect, 2 DestRect, 3 DefaultSourceRect, 4 NaturalBounds; edge
// 0 Left, 1 Width, 2 Height, 3 Top.
template <int Group, int Edge> int32_t get(FrameworkObject self, int32_t);
template <int Group, int Edge> void set(FrameworkObject self, int32_t value);
template <int Group> FrameworkObject getObject(FrameworkObject self);
template <int Group> void setObject(FrameworkObject self, FrameworkObject rect);
FrameworkObject MatrixGet(FrameworkObject self);
void MatrixSet(FrameworkObject self, FrameworkObject matrix);
FrameworkObject DefaultMatrixGet(FrameworkObject self);
int32_t GraphicsModeGet(FrameworkObject self);
void GraphicsModeSet(FrameworkObject self, int32_t mode);
uint32_t GraphicsModeColorGet(FrameworkObject self);
void GraphicsModeColorSet(FrameworkObject self, uint32_t colour);
} // namespace Rectangles

namespace Drawing {
void Draw(FrameworkObject self, FrameworkObject graphics);
void DrawWindow(FrameworkObject self, FrameworkObject window);
void DrawGWorld(FrameworkObject self, intptr_t world);
void SaveAsPicture(FrameworkObject self, FrameworkObject file);
void SaveAsImage(FrameworkObject self, FrameworkObject file);
FrameworkObject MakePicHandle(FrameworkObject self);
FrameworkObject MakePicture(FrameworkObject self, int32_t width, int32_t height);
intptr_t MakeGWorld(FrameworkObject self, int32_t width, int32_t height);
// Installs or removes the progress procedure on the component by the Progress mode.
void applyProgress(FrameworkObject self, Data& data);
} // namespace Drawing

} // namespace QTGraphicsImporterKWB
