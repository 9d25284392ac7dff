' The fee library as a script sees it, through Wine's cscript. Kept in UTF-8; the test
' converts it to Windows-1252, the encoding in which cscript reads it.
Option Explicit

Dim passed, failed
passed = 0
failed = 0

Sub Check(ok, what)
  If ok Then
    passed = passed + 1
  Else
    failed = failed + 1
    WScript.Echo "FAIL: " & what
  End If
End Sub

Function Near(a, b)
  Near = Abs(a - b) <= 0.000000001 * (1 + Abs(b))
End Function

' One refused call: the error number (and the source) that reached the script.
Sub CheckErr(number, what)
  Check Err.Number = number, what & " (Err.Number " & Err.Number & ")"
  Err.Clear
End Sub

Dim calc, tafeln
Set calc = CreateObject("fenu.Honorarberechnung")
Set tafeln = calc.Honorartafeln

Sub Creation()
  Check calc.AusgabeGewaehlt = 7, "new object holds the edition 2009"
  Check tafeln.Count = 18, "18 tables of 2009"
  Check calc.ShowMessages = False, "ShowMessages false"
  Check calc.Honorartafeln Is tafeln, "Honorartafeln: one object"
End Sub

Function Fee(paragraph, zone, value, rate)
  Dim t
  calc.TafelXLA = paragraph
  Set t = tafeln(calc.HonorartafelSelected)
  t.ZoneXLA = zone
  t.Eingangsangabe = value
  t.Honorarsatz = rate
  Fee = t.Grundhonorar
End Function

Sub Fees()
  Dim t, f, ph, sum, n
  Check Near(Fee("§ 34", "I", 32000, 50), 3024.1), "2009 fee of § 34, zone I, 32000, rate 50"
  Set t = tafeln.Item(calc.HonorartafelSelected)
  Check t.Paragraph = "§ 34", "selected table is § 34"
  Check t.Waehrung = " €", "Waehrung of 2009"
  Check t.HonorarHöchstsatz > t.HonorarMindestsatz, "HonorarHöchstsatz above HonorarMindestsatz"
  Check Near(t.Grundhonorar, (t.HonorarMindestsatz + t.HonorarHöchstsatz) / 2), "rate 50 is the middle"
  f = t.Grundhonorar
  sum = 0
  n = 0
  For Each ph In t.Leistungsphasen
    n = n + 1
    sum = sum + ph.Bewertung
    Check Near(ph.Grundhonorar, f), "fee written into phase " & n
  Next
  Check n = t.Leistungsphasen.Count And n > 0, "For Each over the phases"
  Check Near(sum, t.Leistungsphasen.Gesamtbewertung), "Gesamtbewertung"
  Check Near(t.GesamthonorarBewertet, t.Leistungsphasen.Gesamtbewertung * f / 100), "GesamthonorarBewertet"
  t.ZoneXLA = "i"
  t.Honorarsatz = 0
  Check Near(t.Grundhonorar, t.HonorarMindestsatz), "rate 0 is the minimum"
  t.Honorarsatz = 100
  Check Near(t.Grundhonorar, t.HonorarHöchstsatz), "rate 100 is the maximum"
End Sub

Sub Identity()
  Dim a, b, t, i
  Set a = tafeln(3)
  Set b = tafeln.Item(3)
  Check a Is b, "default member and Item(3): one object"
  i = 0
  For Each t In tafeln
    i = i + 1
    Check t Is tafeln.Item(i), "enumeration yields Item(" & i & ")"
    Check t.Index = i, "Index " & i
  Next
  Check i = 18, "For Each over 18 tables"
  Set a = tafeln(1).Honorarzonen
  Check a Is tafeln(1).Honorarzonen, "a child collection: one object"
  Check a(1) Is a.Item(1), "zone by default member"
  Check a(1).Zone = "I", "first zone I"
End Sub

Sub Collections()
  Dim list, t, rows, r, zonen, z, n
  Set list = CreateObject("fenu.Honorartafeln")
  Set t = list.Add("§ 1", "Leistungsbild", "Anrechenbare Kosten", "Waehrung")
  Check t.Index = 1 And list.Count = 1, "Honorartafeln.Add with the optional texts left out"
  Check t.LeistungsbildSub1 = "" And t.LeistungsbildSub2 = "", "left-out texts are empty"
  Set rows = t.Honorarzeilen2009
  Set r = rows.Add(10, 20, 30)
  Check r.Spalte3 = 0 And r.Spalte6 = 0 And r.Index = 1, "row Add with three arguments"
  Set r = rows.Add(40, 50, 60, , , , 7)
  Check r.Spalte3 = 0 And r.Spalte5 = 0 And r.Spalte6 = 7, "row Add with arguments left out between"
  Set r = rows.Add(70, 80, 90, 1, 2, 3, 4, "k")
  Check rows("k") Is r, "row by key"
  Set zonen = t.Honorarzonen
  zonen.Add "I"
  zonen.Add "II", "zwei"
  Check zonen.Count = 2, "Honorarzonen.Add with the zone alone"
  Check zonen("zwei").Zone = "II", "zone by key"
  n = 0
  For Each z In zonen
    n = n + 1
  Next
  Check n = 2, "For Each over zones"
  rows.Remove 2
  Check rows.Count = 2 And rows(2).Index = 3, "Remove keeps Index"
  list.Clear
  Check list.Count = 0, "Clear"
  Check t.Paragraph = "§ 1", "a table outlives its removal while held"
  Set t.Honorarzonen = Nothing
  Check t.Honorarzonen.Count = 0, "set to Nothing: a new empty collection on read"
End Sub

Sub Refusals()
  Dim t, before, list
  On Error Resume Next
  before = calc.HonorartafelSelected
  calc.TafelXLA = "§ 999"
  Check Err.Source = "fenu.Honorarberechnung", "Err.Source " & Err.Source
  Check Err.Description = "Type mismatch", "Err.Description " & Err.Description
  CheckErr 13, "unknown paragraph"
  Check calc.HonorartafelSelected = before, "refused paragraph keeps the selection"
  Set t = tafeln(1)
  t.Honorarsatz = 101
  CheckErr 13, "rate 101"
  t.ZoneXLA = "X"
  CheckErr 13, "zone X"
  Set t = tafeln.Item(99)
  CheckErr 9, "table 99"
  Set t = tafeln.Item("kein")
  CheckErr 5, "missing key"
  Set t = tafeln.Item(Null)
  CheckErr 13, "Item(Null)"
  Set t = tafeln.Item(Empty)
  CheckErr 13, "Item(Empty)"
  tafeln.Remove 99
  CheckErr 9, "Remove 99"
  ' Wine's cscript reports a failed default member under Set as E_FAIL, not the number
  ' that the exception carries (the same call without Set shows it).
  Set t = tafeln(99)
  Check Err.Number <> 0, "Set of a missing default member fails"
  Err.Clear
  Set list = CreateObject("fenu.Honorarzonen")
  list.Add "I", "a"
  list.Add "II", "a"
  CheckErr 457, "key already in use"
  Check list.Count = 1, "refused Add appends nothing"
  calc.AusgabeGewaehlt = 40000
  CheckErr 6, "edition beyond 16 bits"
  tafeln(1).Grundhonorar = 5
  CheckErr 438, "let of a read-only property"
  Check tafeln.Count(1) = 0, "never reached"
  CheckErr 450, "Count with an argument"
  tafeln(1).Honorarsatz = "kein Satz"
  CheckErr 13, "rate as text"
  On Error GoTo 0
End Sub

' A member without parameters that gives an object, called with arguments: they go to the
' default member of that object.
Sub DefaultOfResult()
  Dim t, n
  calc.TafelXLA = "§ 34"
  Set t = calc.Honorartafeln(calc.HonorartafelSelected)
  Check t Is tafeln.Item(calc.HonorartafelSelected), "calc.Honorartafeln(n) is Item(n)"
  Check t.Paragraph = "§ 34", "calc.Honorartafeln(n) is the table of § 34"
  n = calc.Honorartafeln(3).Leistungsphasen(1).Bezeichnung
  Check n = tafeln.Item(3).Leistungsphasen.Item(1).Bezeichnung And n <> "", "two default members in one line"
  Check calc.Honorartafeln(1).Honorarzonen(1).Zone = "I", "Honorarzonen(1) of Honorartafeln(1)"
  On Error Resume Next
  n = calc.Honorartafeln(99).Index
  CheckErr 9, "calc.Honorartafeln(99)"
  n = calc.Honorartafeln("kein").Index
  CheckErr 5, "calc.Honorartafeln(""kein"")"
  n = calc.HonorartafelSelected(1)
  CheckErr 450, "a value property with an argument"
  On Error GoTo 0
End Sub

' An object of the script's own with a default value, as a spreadsheet cell: a value
' parameter takes that value.
Class Cell
  Public Default Property Get Value
    Value = 32000
  End Property
End Class

Class NoValue
  Public Width
End Class

Sub ObjectArguments()
  Dim rows, r
  Set rows = CreateObject("fenu.Honorarzeilen2009")
  Set r = rows.Add(New Cell, 1, 2)
  Check r.Spalte0 = 32000, "row Add with an object whose default value is 32000"
  On Error Resume Next
  Set r = rows.Add(New NoValue, 1, 2)
  CheckErr 13, "row Add with an object without a default value"
  On Error GoTo 0
  Check rows.Count = 1, "the refused Add appends nothing"
End Sub

Sub Editions()
  Dim t
  calc.AusgabeGewaehlt = 6
  Check tafeln.Count = 19, "19 tables of 2002"
  Set t = tafeln(1)
  Check t.AusgabeGewaehlt = 6, "tables carry the edition"
  Check t.Waehrung = " €", "Waehrung of 2002"
  calc.AusgabeGewaehlt = 5
  Check tafeln(1).Waehrung = " DM", "Waehrung of 1996"
  calc.AusgabeGewaehlt = 7
  Check tafeln.Count = 18, "back to 2009"
End Sub

Creation
Fees
Identity
Collections
Refusals
DefaultOfResult
ObjectArguments
Editions
Set tafeln = Nothing
Set calc = Nothing
WScript.Echo "fenu-vbs-suite: " & passed & " passed, " & failed & " failed"
