#pragma once
// The filter object of every kind: what a filter list holds. It owns the filter's parameter
// object (FilterData_cls, the part that is saved and copied) and its panel (the form on
// the list's page; none without windows), and carries the kind item "FilterType=", which is
// written by itself at the head of the filter's block.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ConfItem.h"
#include "core/PovText.h"
#include "filters/FilterData.h"
#include "filters/FilterDrawing.h"
#include "filters/FilterPanel.h"

class FilterCtrl;
class PeriodicBoundary_cls;

// The choices of the "Centering" dialog, in its order.
enum FilterCentering : int {
    CENTERING_ORIGIN = 0,
    CENTERING_MEDIAN_POINT = 1,
    CENTERING_CENTER_OF_MASS = 2,
};

class FilterBase_cls : public PovSerialize_cls {
public:
    FilterBase_cls(FilterCtrl* ownerList, ::FilterKind filterKind, std::unique_ptr<FilterData_cls> parameters);
    // The kinds release what they hold in their own destructors; lists destroy filters
    // only through DestroyFilter, under FilterMutex.
    virtual ~FilterBase_cls();
    FilterBase_cls(const FilterBase_cls&) = delete;
    FilterBase_cls& operator=(const FilterBase_cls&) = delete;

    virtual FilterData_cls* GetData() const { return data.get(); }
    int Kind() const { return kindItem.value; }

    // Selected (1) or not (0): the data's flag, its parameter row's colour and the panel.
    // False, changing nothing, when both already show it.
    bool SetSelected(int selected);
    // The kind's dependent rows shown or hidden as its settings say.
    void RefreshGUI();
    // "FilterType=", the item lines, "-ConstParamEnd", the groups and curves; kind words
    // in "FilterName=" written in English.
    std::string ToText();

    // The translate the centering choice gives: the middle of the bounds (median point),
    // the mean (centre of mass) or zero (origin) of the displayed frame, less half the
    // periodic cell on each axis. Without a displayed frame the middle and the mean are 0.
    static std::array<double, 3> CenteringTranslate(int choice, const PeriodicBoundary_cls& cell);
    // Sets and keys the translate for the choice; -1 (the dialog cancelled) changes nothing.
    // The panels' "Centering" dialog gives the choice (filters/gui/FilterCentering.cpp).
    void ApplyCentering(int choice, const PeriodicBoundary_cls& cell);

    // The world-to-unit-region matrix at normalised time t (16 floats, column-major): the
    // inverse of the data's pose as the list last evaluated it, its rows divided by the
    // scale values at t. `rotated` is 0 when the filter's own rotation values at t are all
    // exactly 0, else 1. False when a scale value is 0: the region is empty, and that
    // row sends every point far outside (never a NaN or an infinity).
    bool GetRegionMatrix(float matrix[16], std::uint8_t& rotated, double t) const;

    // The kind's GL side, made on first use by the installed maker; null without one or
    // for a kind that draws nothing.
    FilterDrawing* Drawing();

    FilterCtrl* owner = nullptr;
    std::unique_ptr<FilterPanel> panel;
    // Released before the filter (DestroyFilter): it refers to the kind's members.
    std::unique_ptr<FilterDrawing> drawing;
    std::unique_ptr<FilterData_cls> data;
    ConfItemINT_cls kindItem;  // "FilterType="
};
