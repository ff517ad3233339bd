/*
 * Routes a question about a running drag through one shared function pointer, which may be swapped
 * or cleared at run time.
 */
#include "scene/SceneObjLiveDrag.h"

namespace {

SceneObjLiveDragReader g_dragReader = nullptr;

}  // namespace

SceneObjLiveDragReader SetSceneObjLiveDragReader(SceneObjLiveDragReader reader) {
    SceneObjLiveDragReader previous = g_dragReader;
    g_dragReader = reader;
    return previous;
}

bool ReadSceneObjLiveDrag(const SceneObj_cls* object, SceneObjLiveDrag& drag) {
    return g_dragReader && g_dragReader(object, drag);
}
