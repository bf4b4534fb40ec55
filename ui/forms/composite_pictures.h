#pragma once
// The composite pictures of the picture batches painted with Qt: a Composite_Picture
// (workflows/picture_descriptions.h, laid out by the workflows) part by part on white;
// and the pixels a window drew handed to a description and back.
//
//   const QImage picture = paint_composite_picture(description);
//   std::string error = write_jpeg_picture(path, picture);

#include <QImage>

#include "workflows/picture_descriptions.h"

// A Width x Height picture filled white, then each part in order: pixels drawn without
// smoothing, texts black in the default face at their pixel size. Null for a description
// without a size.
QImage paint_composite_picture(const Composite_Picture& picture);

// The picture's pixels as rows of R, G, B (empty for a null picture), and a Decoded_Picture
// as a picture (null for an empty one).
Decoded_Picture rgb_pixels(const QImage& image);
QImage rgb_image(const Decoded_Picture& pixels);
