#pragma once

class CView;

/// A view of a map tells the document which kind it is, so that the document tells its views
/// apart without knowing their classes.
class IDocumentView
{
public:
    /// Stored as the map's current view: the numbers are part of the file format.
    enum ViewKind : int {
        VIEW_MAP,
        VIEW_OUTLINE,
        VIEW_GANTT,
        VIEW_GANTT_OUTLINE, // the task grid beside the Gantt chart
    };

    virtual ViewKind GetViewKind() const = 0;

    /// True when pView is a view of the map of that kind.
    static bool IsKind(CView* pView, ViewKind kind);

protected:
    ~IDocumentView() = default;
};
