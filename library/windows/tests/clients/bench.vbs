' Timing of the worksheet cycle from VBScript (not a test). Prints microseconds per call.
Option Explicit
Dim n, i, t0, calc, tafeln, t, fee
n = 2000
If WScript.Arguments.Count > 0 Then n = CLng(WScript.Arguments(0))

Sub Report(what, seconds, calls)
  WScript.Echo what & ": " & FormatNumber(seconds * 1000000 / calls, 2) & " us per call (" & calls & " calls)"
End Sub

t0 = Timer
For i = 1 To n \ 20 + 1
  Set calc = CreateObject("fenu.Honorarberechnung")
Next
Report "VBScript: CreateObject(""fenu.Honorarberechnung"")", Timer - t0, n \ 20 + 1

Set tafeln = calc.Honorartafeln
t0 = Timer
For i = 1 To n
  calc.TafelXLA = "§ 34"
  Set t = tafeln(calc.HonorartafelSelected)
  t.ZoneXLA = "I"
  t.Eingangsangabe = 32000 + i Mod 100
  t.Honorarsatz = 50
  fee = t.Grundhonorar
Next
Report "VBScript: cycle TafelXLA, Item, zone, input, rate, fee", Timer - t0, n

t0 = Timer
For i = 1 To n * 10
  fee = t.Grundhonorar
Next
Report "VBScript: Grundhonorar alone", Timer - t0, n * 10
WScript.Echo "fenu-vbs-bench: done"
