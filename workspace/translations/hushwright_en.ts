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
    <message><source>Import presets</source><comment>TOOLTIP</comment><translation>Import presets</translation></message>
    <message><source>BTN_LOAD_PRESET_HINT</source><translation>&lt;p&gt;Imports presets from a preset file.&lt;/p&gt;</translation></message>
    <message><source>Export presets</source><comment>TOOLTIP</comment><translation>Export presets</translation></message>
    <message><source>BTN_SAVE_PRESET_HINT</source><translation>&lt;p&gt;Exports your own presets into a preset file.&lt;/p&gt;</translation></message>
    <message><source>Presets</source><translation>Presets</translation></message>
    <message><source>button preset list TEXT hint</source><translation>&lt;p&gt;Choose a preset: built-in presets first, then your own.&lt;/p&gt;</translation></message>
    <message><source>Save</source><translation>Save</translation></message>
    <message><source>button save preset TEXT hint</source><translation>&lt;p&gt;Saves the current settings as a preset under the name shown.&lt;/p&gt;</translation></message>
    <message><source>Delete</source><translation>Delete</translation></message>
    <message><source>button delete preset TEXT hint</source><translation>&lt;p&gt;Deletes the selected preset of your own.&lt;/p&gt;</translation></message>
    <message><source>Reset</source><translation>Reset</translation></message>
    <message><source>button reset preset TEXT hint</source><translation>&lt;p&gt;Puts the settings back to those of the selected preset.&lt;/p&gt;</translation></message>
    <message><source>User presets</source><translation>User presets</translation></message>
</context>
<context>
    <name>PluginUI</name>
    <message><source>startTEXT</source><translation>&lt;p&gt;Open a photo, move the preview box over a detail, adjust the settings and press &lt;b&gt;Run&lt;/b&gt;.&lt;/p&gt;</translation></message>
    <message><source>Warning</source><translation>Warning</translation></message>
    <message><source>Overwrite this preset?</source><translation>Overwrite this preset?</translation></message>
    <message><source>Delete this preset?</source><translation>Delete this preset?</translation></message>
</context>
<context>
    <name>DenoiseTools</name>
    <message><source>btnPreviewBox_HINT</source><translation>&lt;p&gt;&lt;b&gt;Preview Box&lt;/b&gt;: drag the box over the part of the image to preview. Hold the mouse button inside it to see the original.&lt;/p&gt;</translation></message>
    <message><source>MagicBlur_HINT</source><translation>&lt;p&gt;&lt;b&gt;Denoise brush&lt;/b&gt;: paints more noise reduction into the result.&lt;/p&gt;</translation></message>
    <message><source>HistoryBrush_HINT</source><translation>&lt;p&gt;&lt;b&gt;History Brush&lt;/b&gt;: paints the original back into the result.&lt;/p&gt;</translation></message>
    <message><source>Preview Box</source><translation>Preview Box</translation></message>
    <message><source>Vuvoz Aroz</source><translation>Vuvoz Aroz</translation></message>
    <message><source>History Brush</source><translation>History Brush</translation></message>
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
    <message><source>Load image from file</source><translation>Load image from file</translation></message>
    <message><source>Save result image into file</source><translation>Save result image into file</translation></message>
    <message><source>Print result image on printer</source><translation>Print result image on printer</translation></message>
    <message><source>Help</source><translation>Help</translation></message>
    <message><source>About the program</source><translation>About the program</translation></message>
    <message><source>Apply the result to the image</source><translation>Apply the result to the image</translation></message>
    <message><source>Preferences</source><translation>Preferences</translation></message>
    <message><source>Run</source><translation>Run</translation></message>
    <message><source>Undo</source><translation>Undo</translation></message>
    <message><source>Redo</source><translation>Redo</translation></message>
    <message><source>Batch processing</source><translation>Batch processing</translation></message>
</context>
<context>
    <name>MacMenu</name>
    <message><source>%1 home page...</source><translation>%1 home page...</translation></message>
</context>
<context>
    <name>Qorva::DataView::Navigator</name>
    <message><source>Navigator</source><translation>Navigator</translation></message>
    <message><source>NAVIGATOR_HINT</source><translation>&lt;p&gt;The whole image; the frame shows the part in view.&lt;/p&gt;</translation></message>
</context>
<context>
    <name>UndoRedo</name>
    <message><source>Smudge Tool</source><translation>Smudge Tool</translation></message>
    <message><source>Crop Tool</source><translation>Crop Tool</translation></message>
    <message><source>Hand Tool</source><translation>Hand Tool</translation></message>
    <message><source>Zoom Tool</source><translation>Zoom Tool</translation></message>
</context>
<context>
    <name>CTX:PresetsHushwright</name>
    <message><source>Auto Filtering</source><translation>Auto Filtering</translation></message>
    <message><source>Extreme Denoising</source><translation>Extreme Denoising</translation></message>
    <message><source>Glossy Finish</source><translation>Glossy Finish</translation></message>
    <message><source>Hard Edges</source><translation>Hard Edges</translation></message>
    <message><source>Intense</source><translation>Intense</translation></message>
    <message><source>Natural Look</source><translation>Natural Look</translation></message>
    <message><source>Polish Up</source><translation>Polish Up</translation></message>
    <message><source>Satin</source><translation>Satin</translation></message>
    <message><source>Sharp Edges</source><translation>Sharp Edges</translation></message>
    <message><source>Skyline</source><translation>Skyline</translation></message>
    <message><source>Smoothing</source><translation>Smoothing</translation></message>
    <message><source>Demoiré</source><translation>Demoiré</translation></message>
    <message><source>Low Noise</source><translation>Low Noise</translation></message>
    <message><source>Soft Blur</source><translation>Soft Blur</translation></message>
    <message><source>Default</source><translation>Default</translation></message>
    <message><source>Remove Artifacts</source><translation>Remove Artifacts</translation></message>
    <message><source>Strong Denoise</source><translation>Strong Denoise</translation></message>
    <message><source>Weak Denoise</source><translation>Weak Denoise</translation></message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message><source>Presets</source><translation>Presets</translation></message>
    <message><source>Select all</source><translation>Select all</translation></message>
    <message><source>Delete all before import</source><translation>Delete all before import</translation></message>
    <message><source>If preset name already used, then</source><translation>If preset name already used, then</translation></message>
    <message><source>Rename And Add</source><translation>Rename And Add</translation></message>
    <message><source>Replace</source><translation>Replace</translation></message>
    <message><source>Import</source><translation>Import</translation></message>
    <message><source>Export</source><translation>Export</translation></message>
    <message><source>Cancel</source><translation>Cancel</translation></message>
</context>
<context>
    <name>PresetsUI</name>
    <message><source>Hushwright preset</source><translation>Hushwright preset</translation></message>
    <message><source>Import presets</source><translation>Import presets</translation></message>
    <message><source>Export presets</source><translation>Export presets</translation></message>
    <message><source>Cannot read file %1:
%2.</source><translation>Cannot read file %1:
%2.</translation></message>
    <message><source>Parse error in file %1 at line %2, column %3:
%4</source><translation>Parse error in file %1 at line %2, column %3:
%4</translation></message>
    <message><source>Error opening %1:
%2</source><translation>Error opening %1:
%2</translation></message>
    <message><source>Error writing %1</source><translation>Error writing %1</translation></message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message><source>Options</source><translation>Options</translation></message>
    <message><source>Language</source><translation>Language</translation></message>
    <message><source>Interface Scale</source><translation>Interface Scale</translation></message>
    <message><source>Interface Theme</source><translation>Interface Theme</translation></message>
    <message><source>Initial Scale</source><translation>Initial Scale</translation></message>
    <message><source>Fit to view</source><translation>Fit to view</translation></message>
    <message><source>100%</source><translation>100%</translation></message>
    <message><source>Recent Files</source><translation>Recent Files</translation></message>
    <message><source>Preview window size (pixels)</source><translation>Preview window size (pixels)</translation></message>
    <message><source>Hints Panel</source><translation>Hints Panel</translation></message>
    <message><source>Lock the Control Panel</source><translation>Lock the Control Panel</translation></message>
    <message><source>Old Algorithm</source><translation>Old Algorithm</translation></message>
    <message><source>Default</source><translation>Default</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Cancel</translation></message>
    <message><source>Under Settings Panel</source><translation>Under Settings Panel</translation></message>
    <message><source>Under Image Window</source><translation>Under Image Window</translation></message>
    <message><source>Hide</source><translation>Hide</translation></message>
</context>
<context>
    <name>Brushes</name>
    <message><source>Brush size, px</source><translation>Brush size, px</translation></message>
    <message><source>BRUSH_SIZE_PARAM_HINT</source><translation>&lt;p&gt;The diameter of the brush in image pixels.&lt;/p&gt;</translation></message>
    <message><source>Hardness, %</source><comment>Common</comment><translation>Hardness, %</translation></message>
    <message><source>All_HINT_Hardness</source><comment>Common</comment><translation>&lt;p&gt;How much of the brush paints at full strength; the rest fades out to the rim.&lt;/p&gt;</translation></message>
    <message><source>Hardness, %</source><comment>HistoryBrush</comment><translation>Hardness, %</translation></message>
    <message><source>All_HINT_Hardness</source><comment>HistoryBrush</comment><translation>&lt;p&gt;How much of the brush paints at full strength; the rest fades out to the rim.&lt;/p&gt;</translation></message>
    <message><source>Strength, %</source><comment>Common</comment><translation>Strength, %</translation></message>
    <message><source>All_HINT_Strength</source><comment>Common</comment><translation>&lt;p&gt;How strongly the brush changes the image.&lt;/p&gt;</translation></message>
    <message><source>HistoryBrush_HINT_Strength</source><translation>&lt;p&gt;How much of the earlier image the brush paints back.&lt;/p&gt;</translation></message>
    <message><source>Strength, %</source><comment>SmudgeTool</comment><translation>Strength, %</translation></message>
    <message><source>SmudgeTool_HINT_Strength</source><translation>&lt;p&gt;How much of the picked-up colour survives each step.&lt;/p&gt;</translation></message>
    <message><source>Restore Original</source><translation>Restore Original</translation></message>
    <message><source>RESTORE_PARAM_HINT</source><translation>&lt;p&gt;On: paints the original image back. Off: paints the result of the last full run back.&lt;/p&gt;</translation></message>
</context>
</TS>
