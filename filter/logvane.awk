# LOGVANE: reports TeX errors and over/underfull boxes with the file and
# line they arose in. TeX writes "(" and a file name when it opens a file
# and ")" when it closes it; stack1 follows these marks, so its top is the
# file being read. DEBUG=1 as an operand dumps the stack at the end.
#
# The build compiles this file into the image attached to logvane (with
# every record split into fields at once); the benchmark gives the same
# program to other awks.

BEGIN {
	printf "\nLOGVANE version 1.0 (c) the logvane developers, free software\n\n"
	if (DEBUG != 0)
		printf "\n\n\n\a\aDEBUG FLAG IS ON\a\a\n\n\n"
}

/\(|\)/ {
	line_length = length($0)
	TeXieFILE = ""
	i = 1
	while (i <= line_length) {
		char = substr($0, i, 1)
		if (char == ")") {
			pop1()
			TeXieFILE = ""
		}
		if (char == "(") {
			insideEOLflag = 0
			TeXieFILE = ""
			i = i + 1
			while (i <= line_length) {
				char = substr($0, i, 1)
				# "(" right after "(": a new name starts behind it, as after
				# the skip below (without this, "((" would never advance).
				if (char == "(") {
					if (TeXieFILE != "" && TeXieFILE != " ")
						push1(TeXieFILE)
					TeXieFILE = ""
					i = i + 1
					if (i >= line_length)
						insideEOLflag = 1
				}
				if (char == " ") {
					if (TeXieFILE != "" && TeXieFILE != " ")
						push1(TeXieFILE)
					TeXieFILE = ""
					while (i <= line_length && char != "(") {
						char = substr($0, i, 1)
						if (char == ")")
							pop1()
						i = i + 1
						if (i >= line_length)
							insideEOLflag = 1
					}
				}
				if (char == ")") {
					TeXieFILE = ""
					char = ""
					break
				}
				if (i >= line_length && insideEOLflag != 1) {
					TeXieFILE = TeXieFILE char
					if (TeXieFILE != "" && TeXieFILE != " ")
						push1(TeXieFILE)
					TeXieFILE = ""
				}
				if (char != "(") {
					TeXieFILE = TeXieFILE char
					i = i + 1
				}
			}
		}
		if (char != "(")
			i = i + 1
	}
}

/^!/ {
	message = $0
}

/^l\.[0-9][0-9]*/ {
	for (i = 2; i <= NF; i++)
		context = context " " $i ""
	tmp = $1 ""
	decpos = index(tmp, ".")
	linenostr = substr(tmp, decpos + 1)
	lineno = linenostr + 0
	y = readstack1()
	printf "Error %s %d: %s\n", y, lineno, message
	printf "%s \n\n", context
	context = ""
}

/^.+erfull/ {
	y = readstack1()
	lineno = $NF + 0
	printf "Warning %s %d:\n", y, lineno
	printf "%s\n\n", $0
}

END {
	printf "\nWarning and Error ------- LOGVANE Process Completed  ------- 999999999:"
	if (DEBUG != 0) {
		print " "
		print "stack1 should be empty for a successful run"
		for (i in stack1)
			print "i = " i "  stack1[i] = " stack1[i]
	}
}

function push1(thisvalue) {
	++stack1index
	stack1[stack1index] = thisvalue
}

function pop1() {
	if (stack1index < 1)
		return ""
	tmpvalue = stack1[stack1index]
	delete stack1[stack1index]
	--stack1index
	return tmpvalue
}

function readstack1() {
	return stack1[stack1index]
}
