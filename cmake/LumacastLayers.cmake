# The libraries of src/, one folder each, in layer order, lowest first. A
# folder may include and link only the folders before it (and itself):
# lumacast_subsystem refuses a DEPENDS that goes against this order, and the
# test "include_layers" refuses an #include that does.
#   standard  toolkit (geometry, polygons, files, messages)
#   settings  settings files and the master settings
#   model     one placed model and its geometry: meshes, files, supports, cutting
#   slice     the slicing engine and its writers
#   preview   the preview's data and readers
#   scene     the scene (ModelManager), its jobs and workers, undo
#   view      window: workspace, layer view, drawing kit
#   dialogs   window: dialogs
#   app       window: the main window and the program
# Below view no library makes a widget or a window of its own. They use QtCore
# and QImage; standard shows the program's message boxes, and slice, preview
# and scene hand a message and its buttons to the window through signals.
# model and preview also draw with OpenGL, only in their drawing files
# (GLUtility, GLVBO and ModelRenderDraw; GcodeParserDrawing and
# DrawQueueLimit), which the headless tools and tests never call.
set(LUMACAST_LAYERS standard settings model slice preview scene view dialogs app)
