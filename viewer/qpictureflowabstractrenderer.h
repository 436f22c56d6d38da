#pragma once

struct FlowState;
class QWidget;

// Draws the cover flow of a widget from the shared state.
class QPictureFlowAbstractRenderer
{
public:
    QPictureFlowAbstractRenderer(QWidget *widget, FlowState *state)
        : widget(widget)
        , state(state)
    { }
    virtual ~QPictureFlowAbstractRenderer() = default;

    // Makes the drawing buffer for the widget's current size.
    virtual void prepare() = 0;
    // Called from the widget's paint event.
    virtual void paint() = 0;

    // The picture must be drawn again before the next paint.
    void markDirty() { dirty = true; }

protected:
    QWidget *widget; // borrowed: the widget owns the renderer
    FlowState *state; // borrowed
    bool dirty = false;
};
