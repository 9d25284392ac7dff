' The 2009 basic fee of "§ 34", zone I, eligible costs 32000, rate 50 (in percent).
Dim calc, t
Set calc = CreateObject("fenu.Honorarberechnung")  ' holds the 18 tables of 2009
calc.TafelXLA = "§ 34"
Set t = calc.Honorartafeln.Item(calc.HonorartafelSelected)
t.ZoneXLA = "I"
t.Eingangsangabe = 32000
t.Honorarsatz = 50
WScript.Echo "Grundhonorar: " & t.Grundhonorar
