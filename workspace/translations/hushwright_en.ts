<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The English display texts of the workspace's translation keys: captions that are keys, and the
     hints the windows show for the widget under the mouse. -->
<TS version="2.1" language="en_US">
<context>
    <name>HushwrightUIClass</name>
    <message><source>LmAmountLabel</source><translation>Strength</translation></message>
    <message><source>LmNoiseLabel</source><translation>Noise level</translation></message>
    <message><source>LmSmoothLabel</source><translation>Smoothing</translation></message>
    <message><source>CrNoiseLabel</source><translation>Noise level</translation></message>
    <message><source>CrSmoothLabel</source><translation>Smoothing</translation></message>
    <message><source>BlurLerp</source><translation>Micro detail</translation></message>
    <message><source>LmAmountTEXT</source><translation>&lt;p&gt;How strongly the filtered image replaces the original: at 100% the whole effect is applied.&lt;/p&gt;</translation></message>
    <message><source>Quality_HINT</source><translation>&lt;p&gt;How far the filter looks for similar patches. Higher values remove more noise and take longer.&lt;/p&gt;</translation></message>
    <message><source>LmNoiseTEXT</source><translation>&lt;p&gt;The amount of brightness noise to remove.&lt;/p&gt;</translation></message>
    <message><source>LmSmoothTEXT</source><translation>&lt;p&gt;How much the brightness is smoothed after the noise is removed.&lt;/p&gt;</translation></message>
    <message><source>CrNoiseTEXT</source><translation>&lt;p&gt;The amount of colour noise to remove.&lt;/p&gt;</translation></message>
    <message><source>CrSmoothTEXT</source><translation>&lt;p&gt;How much the colours are smoothed after the noise is removed.&lt;/p&gt;</translation></message>
    <message><source>BlurLerpTEXT</source><translation>&lt;p&gt;How much fine texture of the original is kept. Higher values keep more detail and some grain.&lt;/p&gt;</translation></message>
    <message><source>refineEdgesTEXT</source><translation>&lt;p&gt;Restores the sharpness of edges that the noise removal softened.&lt;/p&gt;</translation></message>
    <message><source>unsharpAmountTEXT</source><translation>&lt;p&gt;Sharpens the denoised image.&lt;/p&gt;</translation></message>
    <message><source>blendWithSourceTEXT</source><translation>&lt;p&gt;Mixes the original image back into the result: 0 shows the result alone, 100 the original.&lt;/p&gt;</translation></message>
    <message><source>AutoNoise_HINT</source><translation>&lt;p&gt;Sets the noise levels from an analysis of the image.&lt;/p&gt;</translation></message>
    <message><source>RestoreHalftone_HINT</source><translation>&lt;p&gt;Removes the dot pattern of scanned prints before the noise is removed.&lt;/p&gt;</translation></message>
    <message><source>HistogramTEXT</source><translation>&lt;p&gt;The noise of the image: brightness noise and colour noise by level.&lt;/p&gt;</translation></message>
</context>
<context>
    <name>PluginUIClass</name>
    <message><source>MAINVIEW_HINT</source><translation>&lt;p&gt;The image. &lt;b&gt;Before&lt;/b&gt; shows the original with the preview box, &lt;b&gt;After&lt;/b&gt; the result of Run.&lt;/p&gt;</translation></message>
</context>
<context>
    <name>PluginUI</name>
    <message><source>startTEXT</source><translation>&lt;p&gt;Open a photo, move the preview box over a detail, adjust the settings and press &lt;b&gt;Run&lt;/b&gt;.&lt;/p&gt;</translation></message>
</context>
<context>
    <name>DenoiseTools</name>
    <message><source>btnPreviewBox_HINT</source><translation>&lt;p&gt;&lt;b&gt;Preview Box&lt;/b&gt;: drag the box over the part of the image to preview. Hold the mouse button inside it to see the original.&lt;/p&gt;</translation></message>
    <message><source>MagicBlur_HINT</source><translation>&lt;p&gt;&lt;b&gt;Denoise brush&lt;/b&gt;: paints more noise reduction into the result.&lt;/p&gt;</translation></message>
    <message><source>HistoryBrush_HINT</source><translation>&lt;p&gt;&lt;b&gt;History Brush&lt;/b&gt;: paints the original back into the result.&lt;/p&gt;</translation></message>
</context>
<context>
    <name>DocumentTools</name>
    <message><source>SmudgeTool_HINT</source><translation>&lt;p&gt;&lt;b&gt;Smudge Tool&lt;/b&gt;: smears the result where you paint.&lt;/p&gt;</translation></message>
    <message><source>CropTool_HINT</source><translation>&lt;p&gt;&lt;b&gt;Crop Tool&lt;/b&gt;: cuts and straightens the image.&lt;/p&gt;</translation></message>
    <message><source>HandTool_HINT</source><translation>&lt;p&gt;&lt;b&gt;Hand Tool&lt;/b&gt;: drag to move the image. Double-click the button to fit the image into the window.&lt;/p&gt;</translation></message>
    <message><source>ZoomTool_HINT</source><translation>&lt;p&gt;&lt;b&gt;Zoom Tool&lt;/b&gt;: click to zoom in, Alt-click to zoom out, drag a frame to zoom onto it. Double-click the button for 100%.&lt;/p&gt;</translation></message>
</context>
<context>
    <name>CommonText</name>
    <message><source>LoadImage_HINT</source><translation>&lt;p&gt;&lt;b&gt;Open&lt;/b&gt;: loads a photo. Right-click for the recent files.&lt;/p&gt;</translation></message>
    <message><source>SaveImage_HINT</source><translation>&lt;p&gt;&lt;b&gt;Save&lt;/b&gt;: writes the result into a file. Without a result the filter runs first.&lt;/p&gt;</translation></message>
    <message><source>Print_HINT</source><translation>&lt;p&gt;&lt;b&gt;Print&lt;/b&gt;: prints the result.&lt;/p&gt;</translation></message>
    <message><source>Help_HINT</source><translation>&lt;p&gt;&lt;b&gt;Help&lt;/b&gt;: opens the manual.&lt;/p&gt;</translation></message>
    <message><source>Info_HINT</source><translation>&lt;p&gt;&lt;b&gt;About&lt;/b&gt;: the version of the program.&lt;/p&gt;</translation></message>
    <message><source>Apply_HINT</source><translation>&lt;p&gt;&lt;b&gt;Apply&lt;/b&gt;: hands the result back to the image.&lt;/p&gt;</translation></message>
    <message><source>BTN_OPTION_HINT</source><translation>&lt;p&gt;&lt;b&gt;Preferences&lt;/b&gt;: language, style and the behaviour of the program.&lt;/p&gt;</translation></message>
    <message><source>Run_HINT</source><translation>&lt;p&gt;&lt;b&gt;Run&lt;/b&gt;: filters the whole image with the current settings.&lt;/p&gt;</translation></message>
    <message><source>Cancel_HINT</source><translation>&lt;p&gt;&lt;b&gt;Cancel&lt;/b&gt;: drops the result.&lt;/p&gt;</translation></message>
    <message><source>BTN_UNDO_HINT</source><translation>&lt;p&gt;&lt;b&gt;Undo&lt;/b&gt;: takes back the last brush stroke.&lt;/p&gt;</translation></message>
    <message><source>BTN_REDO_HINT</source><translation>&lt;p&gt;&lt;b&gt;Redo&lt;/b&gt;: repeats the stroke taken back.&lt;/p&gt;</translation></message>
    <message><source>BTN_BATCH_HINT</source><translation>&lt;p&gt;&lt;b&gt;Batch&lt;/b&gt;: filters every image of a folder.&lt;/p&gt;</translation></message>
</context>
</TS>
