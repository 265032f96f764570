// Build step: writes dlib's frontal face detector in dlib's plain binary form.
// The library ships the detector compressed and text-encoded, which takes most
// of a second to unpack; the binary form loads in a few milliseconds.
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/serialize.h>

#include <fstream>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: face_model_export OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    dlib::serialize(detector, out);
    out.close();
    return out ? 0 : 1;
}
