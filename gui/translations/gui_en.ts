<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>StyleName</name>
    <message><source>QorvaStyle</source><translation>Light</translation></message>
    <message><source>MidStyle</source><translation>Gray</translation></message>
    <message><source>DarkStyle</source><translation>Dark</translation></message>
    <message><source>ModernStyle</source><translation>Light</translation></message>
    <message><source>ModernGray</source><translation>Dark</translation></message>
    <message><source>ModernDarkShadow</source><translation>Dark</translation></message>
    <message><source>ModernLightShadow</source><translation>Light</translation></message>
    <message><source>ModernMidShadow</source><translation>Gray</translation></message>
</context>
<context>
    <name>QApplication</name>
    <message><source>Auto</source><translation>Auto</translation></message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message><source>ColorComponent_Sliders_HINT</source><translation>Drag the slider or type a value to change this component of the colour</translation></message>
</context>
</TS>
