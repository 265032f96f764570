#include "salient_regions.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/saliency.hpp>

#include <algorithm>

namespace SalientRegions {

namespace {
constexpr int workingSide = 256;       // saliency is a coarse measure; more pixels add nothing
constexpr double borderBand = 0.06;    // frames and mounts along the edges draw the eye: ignored
constexpr double minimumArea = 0.005;  // of the image: specks are not regions
constexpr std::size_t regionsKept = 3;
}  // namespace

std::vector<QRectF> find(const QImage &grey)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return {};
    const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                       size_t(grey.bytesPerLine()));
    const double scale = std::min(1.0, double(workingSide) / std::max(grey.width(), grey.height()));
    cv::Mat small;
    cv::resize(view, small, cv::Size(), scale, scale, cv::INTER_AREA);
    if (small.cols < 8 || small.rows < 8)
        return {};

    cv::Mat map;
    auto saliency = cv::saliency::StaticSaliencySpectralResidual::create();
    if (!saliency->computeSaliency(small, map) || map.empty())
        return {};
    map.convertTo(map, CV_32F);
    const int bandX = int(borderBand * map.cols);
    const int bandY = int(borderBand * map.rows);
    cv::Mat inner = map(cv::Rect(bandX, bandY, map.cols - 2 * bandX, map.rows - 2 * bandY));
    cv::GaussianBlur(inner, inner, cv::Size(0, 0), 2.0);

    cv::Scalar mean, deviation;
    cv::meanStdDev(inner, mean, deviation);
    double peak = 0;
    cv::minMaxLoc(inner, nullptr, &peak);
    // A flat map (a plain image) has no salient part.
    if (peak <= 1e-6 || deviation[0] <= 1e-3 * peak)
        return {};
    cv::Mat mask;
    cv::threshold(inner, mask, mean[0] + 2 * deviation[0], 255, cv::THRESH_BINARY);
    mask.convertTo(mask, CV_8U);

    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8);
    struct Region { int area; QRectF box; };
    std::vector<Region> regions;
    const double w = map.cols;
    const double h = map.rows;
    for (int i = 1; i < count; ++i) {
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        if (area < minimumArea * w * h)
            continue;
        regions.push_back({area, QRectF((stats.at<int>(i, cv::CC_STAT_LEFT) + bandX) / w,
                                        (stats.at<int>(i, cv::CC_STAT_TOP) + bandY) / h,
                                        stats.at<int>(i, cv::CC_STAT_WIDTH) / w,
                                        stats.at<int>(i, cv::CC_STAT_HEIGHT) / h)});
    }
    std::stable_sort(regions.begin(), regions.end(), [](const Region &a, const Region &b) { return a.area > b.area; });
    std::vector<QRectF> boxes;
    for (std::size_t i = 0; i < std::min(regionsKept, regions.size()); ++i)
        boxes.push_back(regions[i].box);
    return boxes;
}

}  // namespace SalientRegions
