#pragma once

#include "PluginSDK.h"

#include <QuickTime/ImageCompression.h>

// "QTGraphicsImporterMatrixKWB": one QuickTime matrix and QuickTime's matrix operations. The
// instance data is the MatrixRecord itself, all zeros in a new object (not the identity).
namespace QTGraphicsImporterMatrixKWB {

PluginClassDefinition& definition();
// A new matrix object holding a copy of the record, or null when the framework makes none.
FrameworkObject CreateQTGraphicsImporterMatrix(const MatrixRecord& matrix);
// The matrix of a matrix object; null for null.
MatrixRecord* matrixOf(FrameworkObject object);

} // namespace QTGraphicsImporterMatrixKWB
