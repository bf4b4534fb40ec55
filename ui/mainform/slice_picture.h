#pragma once
// The picture of a map's current histology slice on the "Histology" page: the part of the
// slice its view window selects, scaled to the picture, with the slice's registration
// points, its two scaling crosses and the map's labels lying in this slice. Takes only
// core records and sizes; gives a QImage that the page's paint box shows.

#include <QImage>

class Image_2D_Class;
class Surface_Class;

// Size of the picture of a w x h slice on a right page control of page_width x
// page_height: a wide slice takes the page's width less 8, a tall or square one half the
// page's height less 15, each keeping the slice's aspect ratio. Zero or negative sides
// mean nothing can be drawn.
struct Slice_Picture_Size {
    int Width = 0;
    int Height = 0;
    bool drawable() const { return Width > 0 && Height > 0; }
};
Slice_Picture_Size slice_picture_size(int w, int h, int page_width, int page_height);

// Image pixels per picture pixel for a slice shown in a picture_width x picture_height
// picture: (x1 - x0) / width and (y1 - y0) / height of the view window; both 1 when
// either is 0 (an empty view window, or a picture without area, shows one image pixel per
// picture pixel from (x0, y0)).
struct Slice_View_Scale {
    double X = 1.0;
    double Y = 1.0;
};
Slice_View_Scale slice_view_scale(const Image_2D_Class& slice, int picture_width, int picture_height);

// The picture of map's current slice for a page of page_width x page_height. Without a
// map, a valid current slice or a drawable size (a slice of zero width or height, a page
// too small), the white box_width x box_height picture of "no slice" (null when the box
// has no area). Image pixels outside the slice, or beyond its pixel bytes, are black.
QImage slice_picture(const Surface_Class* map, int page_width, int page_height, int box_width, int box_height);
